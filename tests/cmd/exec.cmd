rem exec(): a program found through PATH, its exit code whole, its command
rem line the words joined by single blanks.
morvik level(exec(cmd /c exit 7))
if not "%ERRORLEVEL%"=="7" echo FAIL: exec's result through level gives %ERRORLEVEL%
morvik R=exec(cmd /c exit 7)
if not "%R%"=="7" echo FAIL: exec of cmd /c exit 7 gives [%R%]
morvik R=exec(cmd /c exit -1073741510)
if not "%R%"=="3221225786" echo FAIL: a code above 255 is not whole: [%R%]
morvik R=exec(cmd   /c   echo a     b^>words.txt)
set /p W=<words.txt
if not "%W%"=="a b" echo FAIL: the words reach the program as [%W%]
rem A bare name: the current directory, then .COM before .EXE.
copy "%ComSpec%" prog.com >nul
copy "%MORVIK_BIN%\morvik.exe" prog.exe >nul
morvik R=exec(prog /c exit 5)
if not "%R%"=="5" echo FAIL: prog.com is not run before prog.exe: [%R%]
del prog.com
morvik R=exec(prog /c exit 5)
if not "%R%"=="0" echo FAIL: prog.exe is not run: [%R%]
rem A directory of PATH in quotes.
mkdir "q dir"
copy "%ComSpec%" "q dir\qprog.exe" >nul
set OLDPATH=%PATH%
set PATH="%CD%\q dir";%PATH%
morvik R=exec(qprog /c exit 6)
set PATH=%OLDPATH%
if not "%R%"=="6" echo FAIL: a quoted directory of PATH is not searched: [%R%]
rem Batch files are refused, as given and never found by a bare name.
echo @exit 3> job.bat
echo @exit 3> job.cmd
morvik R=exec(job.bat)
if not "%ERRORLEVEL%"=="255" echo FAIL: a .BAT is run: %ERRORLEVEL% [%R%]
morvik R=exec(job.cmd)
if not "%ERRORLEVEL%"=="255" echo FAIL: a .CMD is run: %ERRORLEVEL% [%R%]
morvik R=exec(job)
if not "%ERRORLEVEL%"=="255" echo FAIL: a bare name finds a batch file: %ERRORLEVEL% [%R%]
morvik R=exec(nosuch)
if not "%ERRORLEVEL%"=="255" echo FAIL: a missing program leaves %ERRORLEVEL%
rem A MORVIK that exec runs stores into the same interpreter.
morvik R=exec(morvik Y=add(2,3))
if not "%Y%"=="5" echo FAIL: the child MORVIK's store is not seen: [%Y%]
if not "%R%"=="0" echo FAIL: the child MORVIK's exit code: [%R%]
echo done
