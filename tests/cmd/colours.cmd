rem color() writes its sequence on the standard error stream; to a file or
rem a pipe the bytes go as they are. It returns empty text, so the variable
rem goes; an attribute of 0 fails and keeps it.
set X=kept
morvik X=color(7)
if not "%ERRORLEVEL%"=="0" echo FAIL: color of 7 leaves ERRORLEVEL %ERRORLEVEL%
if defined X echo FAIL: color of 7 leaves X: [%X%]
morvik X=color(30)
if not "%ERRORLEVEL%"=="0" echo FAIL: color of 30 leaves ERRORLEVEL %ERRORLEVEL%
set X=kept
morvik X=color(0)
if not "%ERRORLEVEL%"=="255" echo FAIL: color of 0 leaves ERRORLEVEL %ERRORLEVEL%
if not "%X%"=="kept" echo FAIL: color of 0 changed X to [%X%]
echo done
