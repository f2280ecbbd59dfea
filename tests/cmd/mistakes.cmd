rem A tail that is one assignment in double quotes, as set "X=..." is
rem written, is taken as set takes it: the first quote and everything from
rem the last one on are dropped.
morvik "Y=add(1,2)"
if not "%Y%"=="3" echo FAIL: "Y=add(1,2)" stores Y as [%Y%]
morvik "W=concat("a b",c,"d")" and the rest
if not [%W%]==["a b"c"d"] echo FAIL: the quoted assignment with quotes inside gives [%W%]
morvik "no assignment"
if errorlevel 1 echo FAIL: a quoted text without = fails
rem /? is the usage text, status 0; an unknown option is the usage text on
rem the error stream, status 255. (Each redirected through a call: on the
rem program's own line, cmd.exe would leave a blank in its tail.)
call :usage > usage.txt
if errorlevel 1 echo FAIL: /? ends with errorlevel %ERRORLEVEL%
for /f "usebackq delims=" %%v in ("usage.txt") do if not defined U set U=%%v
if not "%U:~0,6%"=="Usage:" echo FAIL: /? begins [%U%]
call :unknown > option.txt 2> option.err
if not errorlevel 255 echo FAIL: an unknown option ends with errorlevel %ERRORLEVEL%
for %%f in (option.txt) do if not "%%~zf"=="0" echo FAIL: an unknown option writes on the standard output
for /f "usebackq delims=" %%v in ("option.err") do if not defined O set O=%%v
if not "%O%"=="morvik: unknown option --helpp" echo FAIL: an unknown option says [%O%]
rem In a batch file's log the messages are the lines as they always were.
morvik X=tran(PATH)
morvik X=add(1)
morvik hello
echo done
goto :eof
:usage
morvik /?
goto :eof
:unknown
morvik --helpp
goto :eof
