"FieldName","CFieldName","PreValue","SFieldName","DefaultValue",
"Writer","жјеп","""ЧА""",,"%0%c"
