rem Delays, sound and the ports: a clear
rem failure with status 255, nothing stored.
set X=kept
morvik X=delay(1)
if not "%ERRORLEVEL%"=="255" echo FAIL: delay leaves ERRORLEVEL %ERRORLEVEL%
morvik X=sound(1,440)
if not "%ERRORLEVEL%"=="255" echo FAIL: sound leaves ERRORLEVEL %ERRORLEVEL%
morvik X=prn(1)
if not "%ERRORLEVEL%"=="255" echo FAIL: prn leaves ERRORLEVEL %ERRORLEVEL%
morvik X=comm(1)
if not "%ERRORLEVEL%"=="255" echo FAIL: comm leaves ERRORLEVEL %ERRORLEVEL%
if not "%X%"=="kept" echo FAIL: X changed to [%X%]
echo done
