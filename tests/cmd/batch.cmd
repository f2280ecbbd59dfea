rem batch(): the lines before a failing line stay stored, the failing line
rem and those after it are not.
echo A=one> script.txt
echo B=trans(A)-two>> script.txt
echo C=nosuch(1)>> script.txt
echo D=never>> script.txt
morvik X=batch(script.txt)
if not "%ERRORLEVEL%"=="255" echo FAIL: an aborted batch leaves ERRORLEVEL %ERRORLEVEL%
if not "%A%"=="one" echo FAIL: line 1 gave A=[%A%]
if not "%B%"=="one-two" echo FAIL: line 2 gave B=[%B%]
if defined C echo FAIL: the failing line stored C=[%C%]
if defined D echo FAIL: a line after the failure stored D=[%D%]
if defined X echo FAIL: the aborted batch stored X=[%X%]
echo E=done> ok.txt
morvik batch(ok.txt)
if not "%E%"=="done" echo FAIL: a whole batch gave E=[%E%]
echo done
