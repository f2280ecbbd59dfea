rem Drives, names and files as cmd.exe and the file system see them. The
rem values come back through echo() and a file, so that each check reads
rem what the program found, whatever the store does.

rem Short names are the file system's own: cmd.exe finds the name that a
rem search gives, and the program reads the file back through it.
echo long> "A long file name.txt"
morvik X=echo(expand(*.txt))> found.txt
set FOUND=
set /p FOUND=<found.txt
for %%F in ("%FOUND%") do set SHORT=%%~nxF
if "%SHORT%"=="" echo FAIL: no short name found: [%FOUND%]
if not exist "%SHORT%" echo FAIL: the file system does not know the short name [%SHORT%]
if "%SHORT%"=="A long file name.txt" echo FAIL: the search gave the long name
morvik X=echo(read(%SHORT%,1),exist(%SHORT%),size(%SHORT%))> got.txt
set GOT=
set /p GOT=<got.txt
if not "%GOT%"=="long,1,6" echo FAIL: read through the short name gave [%GOT%]

rem Drive-relative names go through cmd.exe's current directory of each
rem drive (its =X: entries), not the drive's root.
mkdir sub\deeper
echo there> sub\deeper\note.txt
set HERE=%CD%
set HERE_DRIVE=%CD:~0,1%
cd sub\deeper
if /i "%HERE_DRIVE%"=="C" (cd /d Z:\) else (cd /d C:\)
morvik X=echo(read(%HERE_DRIVE%:note.txt,1),exist(%HERE_DRIVE%:..\DEEPER\NOTE.TXT),exist(%HERE_DRIVE%:sub))> got.txt
set GOT=
set /p GOT=<got.txt
if not "%GOT%"=="there,1,0" echo FAIL: drive-relative names gave [%GOT%]
morvik X=echo(right(11,dir(%HERE_DRIVE%)),expand(%HERE_DRIVE%:*.txt))> got.txt
set GOT=
set /p GOT=<got.txt
if /i not "%GOT:~0,11%"=="\SUB\DEEPER" echo FAIL: the drive's current directory gave [%GOT%]
if /i not "%GOT:~-9%"=="\NOTE.TXT" echo FAIL: a search on the drive gave [%GOT%]
cd /d %HERE%

rem A name ending in a separator names a directory: nothing is read,
rem written or made through it.
morvik X=echo(exist(note.txt\),exist(sub\),exist(sub))> got.txt
set GOT=
set /p GOT=<got.txt
if not "%GOT%"=="0,1,1" echo FAIL: names ending in a separator gave [%GOT%]
morvik X=write(made.txt\,x)
if exist made.txt echo FAIL: a name ending in a separator made a file

rem Text files in DOS text mode: each line ends in CR LF, and a Ctrl-Z that
rem ends the file goes before lines are appended; the read-only attribute
rem holds.
morvik X=write(log.txt,one)
morvik X=write(log.txt,two)
morvik X=echo(lines(log.txt),read(log.txt,2),size(log.txt))> got.txt
set GOT=
set /p GOT=<got.txt
if not "%GOT%"=="2,two,10" echo FAIL: the appended lines gave [%GOT%]
echo kept> locked.txt
attrib +r locked.txt
morvik X=write(locked.txt,more)
if not "%ERRORLEVEL%"=="255" echo FAIL: a read-only file was written (ERRORLEVEL %ERRORLEVEL%)
morvik X=echo(lines(locked.txt),attr(locked.txt))> got.txt
set GOT=
set /p GOT=<got.txt
if not "%GOT%"=="1,33" echo FAIL: the read-only file gave [%GOT%]
attrib -r locked.txt
echo done
