rem char and string from pipes and files: cmd.exe's CR LF line ends are one
rem Enter each, the keys after the one taken stay for the next program, and
rem the end of the input ends the wait.
echo Y| morvik A=char(Continue?,YN)
if not "%ERRORLEVEL%"=="0" echo FAIL: char leaves ERRORLEVEL %ERRORLEVEL%
if not "%A%"=="Y" echo FAIL: char gave [%A%]
rem A key outside the set rings the bell and is passed over.
echo xN| morvik A=char(Again?,YN)
if not "%A%"=="N" echo FAIL: char after a refused key gave [%A%]
echo hello world| morvik S=string(Name)
if not "%S%"=="hello world" echo FAIL: string gave [%S%]
echo abcdef| morvik S=string(Short,3)
if not "%S%"=="abc" echo FAIL: string of 3 gave [%S%]

rem Successive lines of one file, one program after another.
echo one>answers.txt
echo two>>answers.txt
echo z>>answers.txt
call :read_three <answers.txt
if not "%L1%"=="one" echo FAIL: first line [%L1%]
if not "%L2%"=="two" echo FAIL: second line [%L2%]
if not "%L3%"=="z" echo FAIL: a key after two lines [%L3%]

rem The end of the input: nothing typed counts as Esc, for char and string,
rem with a time-out too (no waiting for it).
set E1=kept
set E2=kept
set E3=kept
type nul| morvik E1=string(Name)
type nul| morvik E2=char(Go)
type nul| morvik E3=char(Wait,,5)
if defined E1 echo FAIL: string at the end stored [%E1%]
if defined E2 echo FAIL: char at the end stored [%E2%]
if defined E3 echo FAIL: char with a time-out at the end stored [%E3%]
rem A line begun when the input ends is taken as it is.
<nul set /p "=part">part.txt
morvik P=string()<part.txt
if not "%P%"=="part" echo FAIL: a line without its end gave [%P%]
rem A file of answers one a line: the line end after a key that char takes
rem is that answer's, so the next line is the next answer.
echo N>ask.txt
echo Alice Smith>>ask.txt
echo z>>ask.txt
call :ask <ask.txt
if not "%K1%"=="N" echo FAIL: char from a file of answers gave [%K1%]
if not "%N1%"=="Alice Smith" echo FAIL: string after a char answer gave [%N1%]
if not "%K2%"=="z" echo FAIL: char after them gave [%K2%]
type ask.txt| morvik K3=concat(char(Go?,YN),string(Name))
if not "%K3%"=="NAlice Smith" echo FAIL: char and string from a pipe of answers gave [%K3%]
echo done
goto :eof

:ask
morvik K1=char(Go?,YN)
morvik N1=string(Name)
morvik K2=char()
goto :eof

:read_three
morvik L1=string()
morvik L2=string()
morvik L3=char()
goto :eof
