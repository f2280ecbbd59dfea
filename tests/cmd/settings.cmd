rem MORVIK_LITERAL=1 and MORVIK_TRACE=1, read from the program's own
rem environment: a PATH that holds "Program Files (x86)" fails without the
rem first and is stored as it is with it; the trace writes each call.
rem The values hold parentheses: they are compared after the line is
rem parsed, with delayed expansion.
setlocal enabledelayedexpansion
set "P=C:\Program Files (x86)\Tools;C:\Windows"
set X=kept
morvik X=trans(P)
if not "%ERRORLEVEL%"=="255" echo FAIL: trans of the PATH gave ERRORLEVEL %ERRORLEVEL%
if not "!X!"=="kept" echo FAIL: the failing trans stored X=[!X!]
set MORVIK_LITERAL=yes
morvik X=trans(P)
if not "!X!"=="kept" echo FAIL: MORVIK_LITERAL=yes stored X=[!X!]
set MORVIK_LITERAL=1
morvik X=trans(P)
if not "%ERRORLEVEL%"=="0" echo FAIL: literal trans gave ERRORLEVEL %ERRORLEVEL%
if not "!X!"=="!P!" echo FAIL: literal trans gave X=[!X!]
morvik Y=!P!
if not "!Y!"=="!P!" echo FAIL: a literal store of the PATH gave Y=[!Y!]
echo L=concat(trans(MORVIK_LITERAL),trans(P))> script.txt
echo MORVIK_LITERAL=>> script.txt
echo Z=len(trans(P))>> script.txt
morvik batch(script.txt)
if not "!L!"=="1!P!" echo FAIL: the script's first line gave L=[!L!]
if not "!Z!"=="39" echo FAIL: a line after a store of MORVIK_LITERAL gave Z=[!Z!]
set MORVIK_LITERAL=
set MORVIK_TRACE=1
morvik N=add(len(abc),2)
if not "!N!"=="5" echo FAIL: a traced call gave N=[!N!]
morvik N=foo(len(ab))
set MORVIK_TRACE=
morvik N=len(abc)
echo done
