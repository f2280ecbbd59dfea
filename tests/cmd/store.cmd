rem %X% on the line after the store, as a batch file uses it.
morvik X=add(1,2)
if not "%X%"=="3" echo FAIL: X=add of 1,2 gives [%X%]
morvik x=concat(%X%,4)
if not "%X%"=="34" echo FAIL: a lower-case name stores X: [%X%]
morvik X=mid(1,0,abc)
if defined X echo FAIL: an empty result leaves X: [%X%]
rem The characters cmd.exe parses are stored as they are.
morvik Q=a^&b^|c^<d^>e%%f^^g!h
if not "%Q%"=="a&b|c<d>e%%f^g!h" echo FAIL: the special characters are stored as [%Q%]
morvik Q="quoted & <kept>"
set Q > q.txt
set /p QQ=<q.txt
if not [%QQ%]==[Q="quoted & <kept>"] echo FAIL: the quotes are stored as %QQ%
rem Blanks before the = belong to the name, blanks after it to the value.
morvik S= 1
if not "%S%"==" 1" echo FAIL: the value keeps its leading blank: [%S%]
rem The interpreter's own set works after stores.
set EXTRA=%X%added
morvik Y=len(%EXTRA%)
if not "%Y%"=="5" echo FAIL: after the interpreter's own set: [%Y%]
set Y=
if defined Y echo FAIL: the interpreter cannot remove a stored variable
rem A listing shows the stored variables.
morvik Z=listed
for /f "delims=" %%e in ('morvik') do if "%%e"=="Z=listed" set SEEN=1
if not "%SEEN%"=="1" echo FAIL: the listing does not show Z=listed
echo done
