rem The command tail as typed; --help and --version only as the whole tail.
for /f "delims=" %%v in ('morvik --version') do set V=%%v
if not "%V%"=="morvik V2.5" echo FAIL: --version gives [%V%]
set H=
for /f "delims=" %%v in ('morvik --help') do if not defined H set H=%%v
if not "%H:~0,6%"=="Usage:" echo FAIL: --help begins [%H%]
rem No --init on Windows: the tail is an expression, evaluated and not stored.
set I=
for /f "delims=" %%v in ('morvik --init bash') do set I=%%v
if defined I echo FAIL: --init prints [%I%]
rem Commas, quotes and runs of blanks reach the program as typed.
morvik T=concat("a  b",  c)
if not "%T:"=%"=="a  b  c" echo FAIL: the tail arrives as [%T%]
rem ver: MORVIK_DOSVER, else the Windows version.
set MORVIK_DOSVER=3.30
morvik V=ver()
if not "%V%"=="3.30" echo FAIL: MORVIK_DOSVER=3.30 gives [%V%]
set MORVIK_DOSVER=
morvik V=ver()
if "%V%"=="" echo FAIL: ver is empty
if "%V%"=="3.30" echo FAIL: ver keeps the setting
rem Texts are bytes of the code page (the OEM code page 437 without a console):
rem a character it lacks reads as ?. MORVIK_TEST_TEXT is a\u4e2db\u00e9 (lib.sh).
morvik E=trans(MORVIK_TEST_TEXT)
if not "%E%"=="a?b‚" echo FAIL: a value outside the code page reads as [%E%]
morvik A=asc(‚)
if not "%A%"=="130" echo FAIL: a byte of the code page in the tail gives [%A%]
echo done
