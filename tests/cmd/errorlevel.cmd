rem IF ERRORLEVEL after a failure, after a success and after level().
rem Wine's cmd.exe takes a parenthesis in the text of an echo after an if
rem for the end of a block: the messages have none.
morvik foo(1)
if not errorlevel 255 echo FAIL: a failure leaves ERRORLEVEL %ERRORLEVEL%
morvik add(1,2)
if errorlevel 1 echo FAIL: a success leaves ERRORLEVEL %ERRORLEVEL%
morvik level(3)
if not errorlevel 3 echo FAIL: level of 3 leaves ERRORLEVEL %ERRORLEVEL%
if errorlevel 4 echo FAIL: level of 3 leaves ERRORLEVEL %ERRORLEVEL%
morvik level(300)
if not "%ERRORLEVEL%"=="44" echo FAIL: level of 300 leaves ERRORLEVEL %ERRORLEVEL%
morvik level(256)
if errorlevel 1 echo FAIL: level of 256 leaves ERRORLEVEL %ERRORLEVEL%
morvik level(-1)
if not "%ERRORLEVEL%"=="255" echo FAIL: level of -1 leaves ERRORLEVEL %ERRORLEVEL%
rem level ends the run at once: what follows it is not evaluated, what came before is kept.
morvik L=concat(a,level(5))
if not "%ERRORLEVEL%"=="5" echo FAIL: level inside a call leaves ERRORLEVEL %ERRORLEVEL%
morvik X=kept
morvik X=add(1,x)
if not errorlevel 255 echo FAIL: a failed store leaves ERRORLEVEL %ERRORLEVEL%
if not "%X%"=="kept" echo FAIL: a failed store changed X to [%X%]
echo done
