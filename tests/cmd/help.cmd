rem help() reads MORVIK.DOC in the current directory, else the file that
rem MORVIK_DOC names, else the copy beside morvik.exe.
echo zzz(x) the topic of this directory> MORVIK.DOC
morvik help(zzz)
del MORVIK.DOC
echo yyy(x) the topic of the named file> named.doc
set MORVIK_DOC=%CD%\named.doc
morvik help(yyy)
set MORVIK_DOC=
morvik help(zzz)
if not "%ERRORLEVEL%"=="255" echo FAIL: a topic of another file is found
echo done
