rem prn and comm: a port without a printer or a device fails with the
rem message and status 255 and stores nothing; one that is there but does
rem not answer reports a time-out.
set P=kept
morvik P=prn(3)
if not "%ERRORLEVEL%"=="255" echo FAIL: prn 3 without a setting leaves ERRORLEVEL %ERRORLEVEL%
set MORVIK_LPT2=No printer of this name
morvik P=prn(2)
if not "%ERRORLEVEL%"=="255" echo FAIL: a missing printer leaves ERRORLEVEL %ERRORLEVEL%
set MORVIK_LPT2=
morvik P=prn(0)
morvik P=prn(4)
set MORVIK_COM4=\\.\COM199
morvik P=comm(4)
if not "%ERRORLEVEL%"=="255" echo FAIL: a missing serial port leaves ERRORLEVEL %ERRORLEVEL%
morvik P=comm(5)
if not "%P%"=="kept" echo FAIL: P changed to [%P%]
rem A file is there but is no serial port: a time-out.
echo x> notaport.txt
set MORVIK_COM2=%CD%\notaport.txt
morvik P=comm(2)
if not "%P%"=="32768" echo FAIL: comm 2 of a file gives [%P%]
echo done
