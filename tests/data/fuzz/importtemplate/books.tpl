"FieldName","CFieldName","PreValue","SFieldName","DefaultValue",
"Code","编号",,"条形码",,
"Name","题名","","书名","无%%题%n",
"Price","定价",,,"0"
