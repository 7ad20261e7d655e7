-- The content a new database ships with (UTF-8): the first operator with every right, the
-- window-to-layout map, the column layouts of every window, the top classes of the Chinese
-- Library Classification, a few reader types and common word-list entries.
-- No AcctInfo row: the first login creates the settings row.

BEGIN;

-- The first operator: code Admin, empty password. Passwords holds the libsodium
-- crypto_pwhash_str hash (argon2id) of the empty password.
INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords) VALUES
  ('Admin', '系统管理员', '超级用户',
   '$argon2id$v=19$m=65536,t=2,p=1$JBOCCS4PC0nECVqT5rrMFw$MTmRN+V1aQqnZNNSEkIBX8n/Ag+eGFL296S1hjauwIc');

-- Every module right (ids 0..34) for Admin.
WITH RECURSIVE ids(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM ids WHERE n < 34)
INSERT INTO UserModule (UseCode, ModuleId, IfCheck) SELECT 'Admin', n, 1 FROM ids;

-- Window component name -> layout code. List windows need their row;
-- query windows use theirs in place of their field list.
INSERT INTO ModuleTable (ModuleCode, TableCode) VALUES
  ('FrmBookData', 'BookData'),
  ('FrmBookPreData', 'BookPreData'),
  ('FrmBookPubData', 'BookPubData'),
  ('FrmBookRejectData', 'BookRejectData'),
  ('FrmBookShortData', 'BookShortData'),
  ('FrmMagzData', 'MagzData'),
  ('FrmMagzOrderData', 'MagzOrderData'),
  ('FrmMagzRejectData', 'MagzRejectData'),
  ('FrmReaderData', 'ReaderData'),
  ('FrmReaderTypeData', 'ReaderTypeData'),
  ('FrmQryBorrow', 'QryBorrow'),
  ('FrmQryLent', 'QryLent'),
  ('FrmQryDayBorrow', 'QryDayBorrow'),
  ('FrmQryDayLent', 'QryDayLent'),
  ('FrmQryBorrow1', 'QryBorrow1'),
  ('FrmQryDayBorrow1', 'QryDayBorrow1'),
  ('FrmQryLent1', 'QryLent1'),
  ('FrmQryDayLent1', 'QryDayLent1'),
  ('FrmQryOperator', 'QryOperator'),
  ('FrmQryOperator1', 'QryOperator1'),
  ('FrmQryBorrowList', 'QryBorrowList'),
  ('FrmQryBorrowList1', 'QryBorrowList1'),
  ('FrmQryBorrowOrder', 'QryBorrowOrder'),
  ('FrmQryBorrowOrderq', 'QryBorrowOrderq'),
  ('FrmQryBorrowOrder1', 'QryBorrowOrder1'),
  ('FrmQryBorrowOrderq1', 'QryBorrowOrderq1'),
  ('FrmQryDayIn', 'QryDayIn'),
  ('FrmQryDayIn1', 'QryDayIn1'),
  ('FrmQryDayReject', 'QryDayReject'),
  ('FrmQryDayReject1', 'QryDayReject1'),
  ('FrmQryBookDataS', 'QryBookDataS'),
  ('FrmQryMagzDataS', 'QryMagzDataS'),
  ('FrmQryBorrowS', 'QryBorrowS'),
  ('FrmQryBorrowqS', 'QryBorrowqS');

-- Column layouts. Columns are matched to rows by prefix (the first row in
-- TableOrder whose ColumnsCode begins with the field name), so within a layout a field that
-- is a prefix of another (Code/CodeSet, Times/Times1, Wb/Wbh, Bank/BankNo ...) always comes
-- first: every column takes its own row. IsKey marks the field that identifies a row.

-- List windows
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('BookData', 'Code', '图书编号', 1, 90, 0, 1),
  ('BookData', 'Name', '中文名称', 2, 180, 0, 1),
  ('BookData', 'CodeSet', '卷册号', 3, 50, 0, 1),
  ('BookData', 'Scode', '索书号', 4, 90, 0, 1),
  ('BookData', 'SortCode', '分类号', 5, 70, 0, 1),
  ('BookData', 'BookIsbn', 'ISBN号', 6, 110, 0, 1),
  ('BookData', 'Publisher', '出版社', 7, 140, 0, 1),
  ('BookData', 'Writer', '作者', 8, 90, 0, 1),
  ('BookData', 'BookPrice', '价格', 9, 60, 0, 1),
  ('BookData', 'PubDate', '出版日期', 10, 75, 0, 1),
  ('BookData', 'PubNum', '版次', 11, 50, 0, 1),
  ('BookData', 'BookPage', '页码', 12, 50, 0, 1),
  ('BookData', 'BookPosi', '架位', 13, 60, 0, 1),
  ('BookData', 'IsOut', '状态', 14, 45, 0, 1),
  ('BookData', 'IsLimit', '限制', 15, 45, 0, 1),
  ('BookData', 'RegDate', '登记日期', 16, 80, 0, 1),
  ('BookData', 'Borrowman', '借阅人', 17, 70, 0, 1),
  ('BookData', 'BorrowDate', '借阅日期', 18, 80, 0, 1),
  ('BookData', 'Times', '借阅次数', 19, 60, 0, 1),
  ('BookData', 'YName', '原文名称', 20, 150, 0, 1),
  ('BookData', 'Translator', '译者', 21, 80, 0, 1),
  ('BookData', 'AvePrice', '成本价', 22, 60, 0, 1),
  ('BookData', 'SortNum', '书次号', 23, 50, 0, 1),
  ('BookData', 'Attach', '附件', 24, 60, 0, 1),
  ('BookData', 'language', '语系', 25, 50, 0, 1),
  ('BookData', 'Print', '印刷', 26, 50, 0, 1),
  ('BookData', 'Size', '尺寸', 27, 50, 0, 1),
  ('BookData', 'Grade', '分级', 28, 50, 0, 1),
  ('BookData', 'Supplier', '供应商', 29, 120, 0, 1),
  ('BookData', 'Remarks', '内容简介', 30, 200, 0, 0),
  ('BookData', 'Remarks1', '摘要', 31, 200, 0, 0),
  ('BookData', 'Py', '拼音码', 32, 80, 0, 0),
  ('BookData', 'Wb', '五笔码', 33, 80, 0, 0),
  ('BookData', 'Wbh', '笔画码', 34, 80, 0, 0),
  ('BookData', 'Id', '序号', 35, 50, 1, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('BookPreData', 'Name', '中文名称', 1, 180, 0, 1),
  ('BookPreData', 'CodeSet', '卷册号', 2, 50, 0, 1),
  ('BookPreData', 'Scode', '索书号', 3, 90, 0, 1),
  ('BookPreData', 'SortCode', '分类号', 4, 70, 0, 1),
  ('BookPreData', 'BookIsbn', 'ISBN号', 5, 110, 0, 1),
  ('BookPreData', 'Publisher', '出版社', 6, 140, 0, 1),
  ('BookPreData', 'Writer', '作者', 7, 90, 0, 1),
  ('BookPreData', 'BookPrice', '价格', 8, 60, 0, 1),
  ('BookPreData', 'PubDate', '出版日期', 9, 75, 0, 1),
  ('BookPreData', 'PubNum', '版次', 10, 50, 0, 1),
  ('BookPreData', 'BookPage', '页码', 11, 50, 0, 1),
  ('BookPreData', 'RegDate', '登记日期', 12, 80, 0, 1),
  ('BookPreData', 'YName', '原文名称', 13, 150, 0, 1),
  ('BookPreData', 'Translator', '译者', 14, 80, 0, 1),
  ('BookPreData', 'AvePrice', '成本价', 15, 60, 0, 1),
  ('BookPreData', 'SortNum', '书次号', 16, 50, 0, 1),
  ('BookPreData', 'BookPosi', '架位', 17, 60, 0, 1),
  ('BookPreData', 'Islimit', '限制', 18, 45, 0, 1),
  ('BookPreData', 'Attach', '附件', 19, 60, 0, 1),
  ('BookPreData', 'language', '语系', 20, 50, 0, 1),
  ('BookPreData', 'Print', '印刷', 21, 50, 0, 1),
  ('BookPreData', 'Size', '尺寸', 22, 50, 0, 1),
  ('BookPreData', 'Grade', '分级', 23, 50, 0, 1),
  ('BookPreData', 'Supplier', '供应商', 24, 120, 0, 1),
  ('BookPreData', 'Remarks', '内容简介', 25, 200, 0, 0),
  ('BookPreData', 'Remarks1', '摘要', 26, 200, 0, 0),
  ('BookPreData', 'Py', '拼音码', 27, 80, 0, 0),
  ('BookPreData', 'Wb', '五笔码', 28, 80, 0, 0),
  ('BookPreData', 'Wbh', '笔画码', 29, 80, 0, 0),
  ('BookPreData', 'Id', '序号', 30, 50, 1, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('BookPubData', 'Code', '出版社', 1, 240, 1, 1),
  ('BookPubData', 'Isbn', 'ISBN前缀', 2, 120, 0, 1),
  ('BookPubData', 'PY', '拼音码', 3, 80, 0, 0),
  ('BookPubData', 'WB', '五笔码', 4, 80, 0, 0),
  ('BookPubData', 'WBH', '笔画码', 5, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('BookRejectData', 'Code', '图书编号', 1, 90, 1, 1),
  ('BookRejectData', 'BName', '图书名称', 2, 180, 0, 1),
  ('BookRejectData', 'RejectDate', '报废日期', 3, 80, 0, 1),
  ('BookRejectData', 'Finesum', '报废金额', 4, 70, 0, 1),
  ('BookRejectData', 'RCode', '读者编号', 5, 80, 0, 1),
  ('BookRejectData', 'RName', '读者姓名', 6, 70, 0, 1),
  ('BookRejectData', 'RSortcode', '读者类别', 7, 70, 0, 1),
  ('BookRejectData', 'Publisher', '出版社', 8, 140, 0, 1),
  ('BookRejectData', 'Writer', '作者', 9, 90, 0, 1),
  ('BookRejectData', 'BookIsbn', 'ISBN号', 10, 110, 0, 1),
  ('BookRejectData', 'Sortcode', '分类号', 11, 70, 0, 1),
  ('BookRejectData', 'Remarks', '备注', 12, 160, 0, 1),
  ('BookRejectData', 'YName', '原文名称', 13, 150, 0, 0),
  ('BookRejectData', 'CodeSet', '卷册号', 14, 50, 0, 0),
  ('BookRejectData', 'Translator', '译者', 15, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('BookShortData', 'Code', '登记编号', 1, 80, 1, 1),
  ('BookShortData', 'Name', '中文名称', 2, 180, 0, 1),
  ('BookShortData', 'YName', '原文名称', 3, 150, 0, 1),
  ('BookShortData', 'Sortcode', '分类号', 4, 70, 0, 1),
  ('BookShortData', 'Publisher', '出版社', 5, 140, 0, 1),
  ('BookShortData', 'Writer', '作者', 6, 90, 0, 1),
  ('BookShortData', 'Translator', '译者', 7, 80, 0, 1),
  ('BookShortData', 'Language', '语系', 8, 50, 0, 1),
  ('BookShortData', 'BookIsbn', 'ISBN号', 9, 110, 0, 1),
  ('BookShortData', 'BookPrice', '价格', 10, 60, 0, 1),
  ('BookShortData', 'RegQty', '订购数量', 11, 60, 0, 1),
  ('BookShortData', 'BeBuy', '已到数量', 12, 60, 0, 1),
  ('BookShortData', 'BookSum', '订购金额', 13, 80, 0, 1),
  ('BookShortData', 'RegDate', '订购日期', 14, 80, 0, 1),
  ('BookShortData', 'Tel', '联系电话', 15, 100, 0, 1),
  ('BookShortData', 'LinkMan', '联系人', 16, 70, 0, 1),
  ('BookShortData', 'Addr', '通信地址', 17, 180, 0, 1),
  ('BookShortData', 'Bank', '开户行', 18, 120, 0, 1),
  ('BookShortData', 'BankNo', '银行帐号', 19, 140, 0, 1),
  ('BookShortData', 'Remarks', '备注', 20, 160, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('MagzData', 'Code', '期刊编号', 1, 90, 0, 1),
  ('MagzData', 'Name', '期刊名称', 2, 160, 0, 1),
  ('MagzData', 'Orderyear', '年度', 3, 45, 0, 1),
  ('MagzData', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('MagzData', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('MagzData', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('MagzData', 'IsNew', '现刊', 7, 40, 0, 1),
  ('MagzData', 'Scode', '索刊号', 8, 90, 0, 1),
  ('MagzData', 'SortCode', '分类号', 9, 70, 0, 1),
  ('MagzData', 'BookIsbn', 'ISSN号', 10, 90, 0, 1),
  ('MagzData', 'PubNo', '统一刊号', 11, 90, 0, 1),
  ('MagzData', 'PostNo', '邮发代号', 12, 70, 0, 1),
  ('MagzData', 'Pubfreq', '出版周期', 13, 60, 0, 1),
  ('MagzData', 'Writer', '编辑部', 14, 120, 0, 1),
  ('MagzData', 'Publisher', '出版社', 15, 140, 0, 1),
  ('MagzData', 'BookPrice', '价格', 16, 60, 0, 1),
  ('MagzData', 'PubDate', '出版日期', 17, 80, 0, 1),
  ('MagzData', 'BookPage', '页码', 18, 50, 0, 1),
  ('MagzData', 'BookPosi', '架位', 19, 60, 0, 1),
  ('MagzData', 'IsOut', '状态', 20, 45, 0, 1),
  ('MagzData', 'IsLimit', '限制', 21, 45, 0, 1),
  ('MagzData', 'RegDate', '登记日期', 22, 80, 0, 1),
  ('MagzData', 'Borrowman', '借阅人', 23, 70, 0, 1),
  ('MagzData', 'BorrowDate', '借阅日期', 24, 80, 0, 1),
  ('MagzData', 'Times', '借阅次数', 25, 60, 0, 1),
  ('MagzData', 'AvePrice', '成本价', 26, 60, 0, 1),
  ('MagzData', 'SortNum', '书次号', 27, 50, 0, 1),
  ('MagzData', 'Attach', '附件', 28, 60, 0, 1),
  ('MagzData', 'language', '语系', 29, 50, 0, 1),
  ('MagzData', 'Print', '印刷', 30, 50, 0, 1),
  ('MagzData', 'Size', '尺寸', 31, 50, 0, 1),
  ('MagzData', 'Grade', '分级', 32, 50, 0, 1),
  ('MagzData', 'Supplier', '供应商', 33, 120, 0, 1),
  ('MagzData', 'Remarks', '目录', 34, 200, 0, 0),
  ('MagzData', 'Py', '拼音码', 35, 80, 0, 0),
  ('MagzData', 'Wb', '五笔码', 36, 80, 0, 0),
  ('MagzData', 'Wbh', '笔画码', 37, 80, 0, 0),
  ('MagzData', 'Id', '序号', 38, 50, 1, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('MagzOrderData', 'Code', '登记编号', 1, 80, 1, 1),
  ('MagzOrderData', 'Name', '期刊名称', 2, 160, 0, 1),
  ('MagzOrderData', 'Sortcode', '分类号', 3, 70, 0, 1),
  ('MagzOrderData', 'Writer', '编辑部', 4, 120, 0, 1),
  ('MagzOrderData', 'Publisher', '出版社', 5, 140, 0, 1),
  ('MagzOrderData', 'Pubfreq', '出版周期', 6, 60, 0, 1),
  ('MagzOrderData', 'BookIsbn', 'ISSN号', 7, 90, 0, 1),
  ('MagzOrderData', 'PubNo', '统一刊号', 8, 90, 0, 1),
  ('MagzOrderData', 'PostNo', '邮发代号', 9, 70, 0, 1),
  ('MagzOrderData', 'OrderPeriod', '起止订期', 10, 120, 0, 1),
  ('MagzOrderData', 'StartYear', '创刊年', 11, 55, 0, 1),
  ('MagzOrderData', 'Language', '语系', 12, 50, 0, 1),
  ('MagzOrderData', 'BookPrice', '价格', 13, 60, 0, 1),
  ('MagzOrderData', 'RegQty', '订购数量', 14, 60, 0, 1),
  ('MagzOrderData', 'BeBuy', '已到数量', 15, 60, 0, 1),
  ('MagzOrderData', 'BookSum', '订购金额', 16, 80, 0, 1),
  ('MagzOrderData', 'RegDate', '预订日期', 17, 80, 0, 1),
  ('MagzOrderData', 'Tel', '联系电话', 18, 100, 0, 1),
  ('MagzOrderData', 'LinkMan', '联系人', 19, 70, 0, 1),
  ('MagzOrderData', 'Addr', '通信地址', 20, 180, 0, 1),
  ('MagzOrderData', 'Bank', '开户行', 21, 120, 0, 1),
  ('MagzOrderData', 'BankNo', '银行帐号', 22, 140, 0, 1),
  ('MagzOrderData', 'Remarks', '备注', 23, 160, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('MagzRejectData', 'Code', '期刊编号', 1, 90, 1, 1),
  ('MagzRejectData', 'BName', '期刊名称', 2, 160, 0, 1),
  ('MagzRejectData', 'Orderyear', '年度', 3, 45, 0, 1),
  ('MagzRejectData', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('MagzRejectData', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('MagzRejectData', 'RejectDate', '报废日期', 6, 80, 0, 1),
  ('MagzRejectData', 'Finesum', '报废金额', 7, 70, 0, 1),
  ('MagzRejectData', 'RCode', '读者编号', 8, 80, 0, 1),
  ('MagzRejectData', 'RName', '读者姓名', 9, 70, 0, 1),
  ('MagzRejectData', 'RSortcode', '读者类别', 10, 70, 0, 1),
  ('MagzRejectData', 'Writer', '编辑部', 11, 120, 0, 1),
  ('MagzRejectData', 'Publisher', '出版社', 12, 140, 0, 1),
  ('MagzRejectData', 'BookIsbn', 'ISSN号', 13, 90, 0, 1),
  ('MagzRejectData', 'Sortcode', '分类号', 14, 70, 0, 1),
  ('MagzRejectData', 'Remarks', '备注', 15, 160, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('ReaderData', 'Code', '读者编号', 1, 80, 1, 1),
  ('ReaderData', 'Name', '读者姓名', 2, 70, 0, 1),
  ('ReaderData', 'Sax', '性别', 3, 40, 0, 1),
  ('ReaderData', 'SortCode', '读者类别', 4, 70, 0, 1),
  ('ReaderData', 'Department', '部门', 5, 100, 0, 1),
  ('ReaderData', 'TelDay', '电话(日)', 6, 90, 0, 1),
  ('ReaderData', 'TelNight', '电话(夜)', 7, 90, 0, 1),
  ('ReaderData', 'HandTel', '手机', 8, 100, 0, 1),
  ('ReaderData', 'CardId', '身份证号', 9, 140, 0, 1),
  ('ReaderData', 'BornDate', '出生年月', 10, 75, 0, 1),
  ('ReaderData', 'RegDate', '登记日期', 11, 80, 0, 1),
  ('ReaderData', 'Isstop', '停用', 12, 40, 0, 1),
  ('ReaderData', 'DepoSum', '押金', 13, 60, 0, 1),
  ('ReaderData', 'BookQty', '未还图书', 14, 60, 0, 1),
  ('ReaderData', 'Times', '借书次数', 15, 60, 0, 1),
  ('ReaderData', 'Overdue', '超期次数', 16, 60, 0, 1),
  ('ReaderData', 'BookQty1', '未还期刊', 17, 60, 0, 1),
  ('ReaderData', 'Times1', '借刊次数', 18, 60, 0, 1),
  ('ReaderData', 'Overdue1', '期刊超期', 19, 60, 0, 1),
  ('ReaderData', 'BorrowDate', '最近借阅', 20, 80, 0, 1),
  ('ReaderData', 'E_mail', 'E_mail', 21, 140, 0, 1),
  ('ReaderData', 'Addr', '地址', 22, 180, 0, 1),
  ('ReaderData', 'Remarks', '备注', 23, 160, 0, 1),
  ('ReaderData', 'Photo', '相片', 24, 150, 0, 0),
  ('ReaderData', 'Py', '拼音码', 25, 80, 0, 0),
  ('ReaderData', 'Wb', '五笔码', 26, 80, 0, 0),
  ('ReaderData', 'Wbh', '笔画码', 27, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('ReaderTypeData', 'Code', '类别名称', 1, 100, 1, 1),
  ('ReaderTypeData', 'CeQty', '借书册数', 2, 70, 0, 1),
  ('ReaderTypeData', 'LimitDay', '借书天数', 3, 70, 0, 1),
  ('ReaderTypeData', 'RenewTime', '续借次数', 4, 70, 0, 1),
  ('ReaderTypeData', 'IsLimit', '限制借书', 5, 70, 0, 1),
  ('ReaderTypeData', 'CeQty1', '借刊册数', 6, 70, 0, 1),
  ('ReaderTypeData', 'LimitDay1', '借刊天数', 7, 70, 0, 1),
  ('ReaderTypeData', 'IsLimit1', '限制借刊', 8, 70, 0, 1);

-- Query and statistics windows
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrow', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryBorrow', 'BName', '图书名称', 2, 180, 0, 1),
  ('QryBorrow', 'CodeSet', '卷册号', 3, 50, 0, 1),
  ('QryBorrow', 'Rcode', '读者编号', 4, 80, 0, 1),
  ('QryBorrow', 'RName', '读者姓名', 5, 70, 0, 1),
  ('QryBorrow', 'State', '状态', 6, 45, 0, 1),
  ('QryBorrow', 'BorrowDate', '借书日期', 7, 80, 0, 1),
  ('QryBorrow', 'ReturnDate', '应还/还书日期', 8, 80, 0, 1),
  ('QryBorrow', 'RenewDate', '续借日期', 9, 80, 0, 1),
  ('QryBorrow', 'RenewTimes', '续借次数', 10, 60, 0, 1),
  ('QryBorrow', 'ExceedDay', '超期天数', 11, 60, 0, 1),
  ('QryBorrow', 'ExceedFund', '罚款金额', 12, 70, 0, 1),
  ('QryBorrow', 'IsPay', '已交罚款', 13, 60, 0, 1),
  ('QryBorrow', 'Operator', '操作员', 14, 70, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryLent', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryLent', 'BName', '图书名称', 2, 180, 0, 1),
  ('QryLent', 'CodeSet', '卷册号', 3, 50, 0, 1),
  ('QryLent', 'Rcode', '读者编号', 4, 80, 0, 1),
  ('QryLent', 'RName', '读者姓名', 5, 70, 0, 1),
  ('QryLent', 'State', '状态', 6, 45, 0, 1),
  ('QryLent', 'BorrowDate', '借书日期', 7, 80, 0, 1),
  ('QryLent', 'ReturnDate', '还书日期', 8, 80, 0, 1),
  ('QryLent', 'RenewDate', '续借日期', 9, 80, 0, 1),
  ('QryLent', 'RenewTimes', '续借次数', 10, 60, 0, 1),
  ('QryLent', 'ExceedDay', '超期天数', 11, 60, 0, 1),
  ('QryLent', 'ExceedFund', '罚款金额', 12, 70, 0, 1),
  ('QryLent', 'IsPay', '已交罚款', 13, 60, 0, 1),
  ('QryLent', 'Operator', '操作员', 14, 70, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayBorrow', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryDayBorrow', 'BName', '图书名称', 2, 180, 0, 1),
  ('QryDayBorrow', 'CodeSet', '卷册号', 3, 50, 0, 1),
  ('QryDayBorrow', 'Rcode', '读者编号', 4, 80, 0, 1),
  ('QryDayBorrow', 'RName', '读者姓名', 5, 70, 0, 1),
  ('QryDayBorrow', 'State', '状态', 6, 45, 0, 1),
  ('QryDayBorrow', 'BorrowDate', '借书日期', 7, 80, 0, 1),
  ('QryDayBorrow', 'ReturnDate', '应还/还书日期', 8, 80, 0, 1),
  ('QryDayBorrow', 'RenewDate', '续借日期', 9, 80, 0, 1),
  ('QryDayBorrow', 'RenewTimes', '续借次数', 10, 60, 0, 1),
  ('QryDayBorrow', 'ExceedDay', '超期天数', 11, 60, 0, 1),
  ('QryDayBorrow', 'ExceedFund', '罚款金额', 12, 70, 0, 1),
  ('QryDayBorrow', 'IsPay', '已交罚款', 13, 60, 0, 1),
  ('QryDayBorrow', 'Operator', '操作员', 14, 70, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayLent', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryDayLent', 'BName', '图书名称', 2, 180, 0, 1),
  ('QryDayLent', 'CodeSet', '卷册号', 3, 50, 0, 1),
  ('QryDayLent', 'Rcode', '读者编号', 4, 80, 0, 1),
  ('QryDayLent', 'RName', '读者姓名', 5, 70, 0, 1),
  ('QryDayLent', 'State', '状态', 6, 45, 0, 1),
  ('QryDayLent', 'BorrowDate', '借书日期', 7, 80, 0, 1),
  ('QryDayLent', 'ReturnDate', '还书日期', 8, 80, 0, 1),
  ('QryDayLent', 'RenewDate', '续借日期', 9, 80, 0, 1),
  ('QryDayLent', 'RenewTimes', '续借次数', 10, 60, 0, 1),
  ('QryDayLent', 'ExceedDay', '超期天数', 11, 60, 0, 1),
  ('QryDayLent', 'ExceedFund', '罚款金额', 12, 70, 0, 1),
  ('QryDayLent', 'IsPay', '已交罚款', 13, 60, 0, 1),
  ('QryDayLent', 'Operator', '操作员', 14, 70, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrow1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryBorrow1', 'BName', '期刊名称', 2, 160, 0, 1),
  ('QryBorrow1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryBorrow1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryBorrow1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryBorrow1', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('QryBorrow1', 'Rcode', '读者编号', 7, 80, 0, 1),
  ('QryBorrow1', 'RName', '读者姓名', 8, 70, 0, 1),
  ('QryBorrow1', 'State', '状态', 9, 45, 0, 1),
  ('QryBorrow1', 'BorrowDate', '借书日期', 10, 80, 0, 1),
  ('QryBorrow1', 'ReturnDate', '应还/还书日期', 11, 80, 0, 1),
  ('QryBorrow1', 'ExceedDay', '超期天数', 12, 60, 0, 1),
  ('QryBorrow1', 'ExceedFund', '罚款金额', 13, 70, 0, 1),
  ('QryBorrow1', 'IsPay', '已交罚款', 14, 60, 0, 1),
  ('QryBorrow1', 'Operator', '操作员', 15, 70, 0, 1),
  ('QryBorrow1', 'Writer', '编辑部', 16, 120, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayBorrow1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryDayBorrow1', 'BName', '期刊名称', 2, 160, 0, 1),
  ('QryDayBorrow1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryDayBorrow1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryDayBorrow1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryDayBorrow1', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('QryDayBorrow1', 'Rcode', '读者编号', 7, 80, 0, 1),
  ('QryDayBorrow1', 'RName', '读者姓名', 8, 70, 0, 1),
  ('QryDayBorrow1', 'State', '状态', 9, 45, 0, 1),
  ('QryDayBorrow1', 'BorrowDate', '借书日期', 10, 80, 0, 1),
  ('QryDayBorrow1', 'ReturnDate', '应还/还书日期', 11, 80, 0, 1),
  ('QryDayBorrow1', 'ExceedDay', '超期天数', 12, 60, 0, 1),
  ('QryDayBorrow1', 'ExceedFund', '罚款金额', 13, 70, 0, 1),
  ('QryDayBorrow1', 'IsPay', '已交罚款', 14, 60, 0, 1),
  ('QryDayBorrow1', 'Operator', '操作员', 15, 70, 0, 1),
  ('QryDayBorrow1', 'Writer', '编辑部', 16, 120, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryLent1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryLent1', 'BName', '期刊名称', 2, 160, 0, 1),
  ('QryLent1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryLent1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryLent1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryLent1', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('QryLent1', 'Rcode', '读者编号', 7, 80, 0, 1),
  ('QryLent1', 'RName', '读者姓名', 8, 70, 0, 1),
  ('QryLent1', 'State', '状态', 9, 45, 0, 1),
  ('QryLent1', 'BorrowDate', '借书日期', 10, 80, 0, 1),
  ('QryLent1', 'ReturnDate', '还书日期', 11, 80, 0, 1),
  ('QryLent1', 'ExceedDay', '超期天数', 12, 60, 0, 1),
  ('QryLent1', 'ExceedFund', '罚款金额', 13, 70, 0, 1),
  ('QryLent1', 'IsPay', '已交罚款', 14, 60, 0, 1),
  ('QryLent1', 'Operator', '操作员', 15, 70, 0, 1),
  ('QryLent1', 'Publisher', '出版社', 16, 140, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayLent1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryDayLent1', 'BName', '期刊名称', 2, 160, 0, 1),
  ('QryDayLent1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryDayLent1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryDayLent1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryDayLent1', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('QryDayLent1', 'Rcode', '读者编号', 7, 80, 0, 1),
  ('QryDayLent1', 'RName', '读者姓名', 8, 70, 0, 1),
  ('QryDayLent1', 'State', '状态', 9, 45, 0, 1),
  ('QryDayLent1', 'BorrowDate', '借书日期', 10, 80, 0, 1),
  ('QryDayLent1', 'ReturnDate', '还书日期', 11, 80, 0, 1),
  ('QryDayLent1', 'ExceedDay', '超期天数', 12, 60, 0, 1),
  ('QryDayLent1', 'ExceedFund', '罚款金额', 13, 70, 0, 1),
  ('QryDayLent1', 'IsPay', '已交罚款', 14, 60, 0, 1),
  ('QryDayLent1', 'Operator', '操作员', 15, 70, 0, 1),
  ('QryDayLent1', 'Publisher', '出版社', 16, 140, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryOperator', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryOperator', 'BName', '图书名称', 2, 180, 0, 1),
  ('QryOperator', 'Rcode', '读者编号', 3, 80, 0, 1),
  ('QryOperator', 'RName', '读者姓名', 4, 70, 0, 1),
  ('QryOperator', 'State', '状态', 5, 45, 0, 1),
  ('QryOperator', 'BorrowDate', '借书日期', 6, 80, 0, 1),
  ('QryOperator', 'ReturnDate', '应还/还书日期', 7, 80, 0, 1),
  ('QryOperator', 'RenewDate', '续借日期', 8, 80, 0, 1),
  ('QryOperator', 'RenewTimes', '续借次数', 9, 60, 0, 1),
  ('QryOperator', 'ExceedDay', '超期天数', 10, 60, 0, 1),
  ('QryOperator', 'ExceedFund', '罚款金额', 11, 70, 0, 1),
  ('QryOperator', 'Operator', '操作员', 12, 70, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryOperator1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryOperator1', 'BName', '期刊名称', 2, 160, 0, 1),
  ('QryOperator1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryOperator1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryOperator1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryOperator1', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('QryOperator1', 'Rcode', '读者编号', 7, 80, 0, 1),
  ('QryOperator1', 'RName', '读者姓名', 8, 70, 0, 1),
  ('QryOperator1', 'State', '状态', 9, 45, 0, 1),
  ('QryOperator1', 'BorrowDate', '借书日期', 10, 80, 0, 1),
  ('QryOperator1', 'ReturnDate', '应还/还书日期', 11, 80, 0, 1),
  ('QryOperator1', 'ExceedDay', '超期天数', 12, 60, 0, 1),
  ('QryOperator1', 'ExceedFund', '罚款金额', 13, 70, 0, 1),
  ('QryOperator1', 'Operator', '操作员', 14, 70, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowList', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryBorrowList', 'BName', '图书名称', 2, 180, 0, 1),
  ('QryBorrowList', 'CodeSet', '卷册号', 3, 50, 0, 1),
  ('QryBorrowList', 'Rcode', '读者编号', 4, 80, 0, 1),
  ('QryBorrowList', 'RName', '读者姓名', 5, 70, 0, 1),
  ('QryBorrowList', 'State', '状态', 6, 45, 0, 1),
  ('QryBorrowList', 'BorrowDate', '借书日期', 7, 80, 0, 1),
  ('QryBorrowList', 'ReturnDate', '应还日期', 8, 80, 0, 1),
  ('QryBorrowList', 'RenewDate', '续借日期', 9, 80, 0, 1),
  ('QryBorrowList', 'RenewTimes', '续借次数', 10, 60, 0, 1),
  ('QryBorrowList', 'ExceedDay', '超期天数', 11, 60, 0, 1),
  ('QryBorrowList', 'ExceedFund', '罚款金额', 12, 70, 0, 1),
  ('QryBorrowList', 'IsPay', '已交罚款', 13, 60, 0, 1),
  ('QryBorrowList', 'TelDay', '电话(日)', 14, 90, 0, 1),
  ('QryBorrowList', 'HandTel', '手机', 15, 100, 0, 1),
  ('QryBorrowList', 'Department', '部门', 16, 100, 0, 1),
  ('QryBorrowList', 'Operator', '操作员', 17, 70, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowList1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryBorrowList1', 'BName', '期刊名称', 2, 160, 0, 1),
  ('QryBorrowList1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryBorrowList1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryBorrowList1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryBorrowList1', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('QryBorrowList1', 'Rcode', '读者编号', 7, 80, 0, 1),
  ('QryBorrowList1', 'RName', '读者姓名', 8, 70, 0, 1),
  ('QryBorrowList1', 'State', '状态', 9, 45, 0, 1),
  ('QryBorrowList1', 'BorrowDate', '借书日期', 10, 80, 0, 1),
  ('QryBorrowList1', 'ReturnDate', '应还日期', 11, 80, 0, 1),
  ('QryBorrowList1', 'ExceedDay', '超期天数', 12, 60, 0, 1),
  ('QryBorrowList1', 'ExceedFund', '罚款金额', 13, 70, 0, 1),
  ('QryBorrowList1', 'IsPay', '已交罚款', 14, 60, 0, 1),
  ('QryBorrowList1', 'TelDay', '电话(日)', 15, 90, 0, 1),
  ('QryBorrowList1', 'HandTel', '手机', 16, 100, 0, 1),
  ('QryBorrowList1', 'Department', '部门', 17, 100, 0, 1),
  ('QryBorrowList1', 'Operator', '操作员', 18, 70, 0, 1),
  ('QryBorrowList1', 'Publisher', '出版社', 19, 140, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowOrder', 'OrderId', '名次', 1, 45, 0, 1),
  ('QryBorrowOrder', 'Code', '读者编号', 2, 80, 0, 1),
  ('QryBorrowOrder', 'Name', '读者姓名', 3, 70, 0, 1),
  ('QryBorrowOrder', 'Sortcode', '读者类别', 4, 70, 0, 1),
  ('QryBorrowOrder', 'BorrowQty', '借阅本数', 5, 70, 0, 1),
  ('QryBorrowOrder', 'BookQty', '未还本数', 6, 70, 0, 1),
  ('QryBorrowOrder', 'Overdue', '逾期次数', 7, 70, 0, 1),
  ('QryBorrowOrder', 'BorrowDate', '最近借书', 8, 80, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowOrderq', 'OrderId', '名次', 1, 45, 0, 1),
  ('QryBorrowOrderq', 'Code', '读者编号', 2, 80, 0, 1),
  ('QryBorrowOrderq', 'Name', '读者姓名', 3, 70, 0, 1),
  ('QryBorrowOrderq', 'Sortcode', '读者类别', 4, 70, 0, 1),
  ('QryBorrowOrderq', 'BorrowQty', '借阅本数', 5, 70, 0, 1),
  ('QryBorrowOrderq', 'BookQty1', '未还本数', 6, 70, 0, 1),
  ('QryBorrowOrderq', 'Overdue1', '逾期次数', 7, 70, 0, 1),
  ('QryBorrowOrderq', 'BorrowDate', '最近借书', 8, 80, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowOrder1', 'OrderId', '名次', 1, 45, 0, 1),
  ('QryBorrowOrder1', 'Code', '图书编号', 2, 90, 0, 1),
  ('QryBorrowOrder1', 'Name', '中文名称', 3, 180, 0, 1),
  ('QryBorrowOrder1', 'CodeSet', '卷册号', 4, 50, 0, 1),
  ('QryBorrowOrder1', 'BorrowQty', '借阅次数', 5, 70, 0, 1),
  ('QryBorrowOrder1', 'Times', '累计借阅', 6, 70, 0, 1),
  ('QryBorrowOrder1', 'SortCode', '分类号', 7, 70, 0, 1),
  ('QryBorrowOrder1', 'BookIsbn', 'ISBN号', 8, 110, 0, 1),
  ('QryBorrowOrder1', 'YName', '原文名称', 9, 150, 0, 1),
  ('QryBorrowOrder1', 'BorrowDate', '最近借出', 10, 80, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowOrderq1', 'OrderId', '名次', 1, 45, 0, 1),
  ('QryBorrowOrderq1', 'Code', '期刊编号', 2, 90, 0, 1),
  ('QryBorrowOrderq1', 'Name', '期刊名称', 3, 160, 0, 1),
  ('QryBorrowOrderq1', 'Orderyear', '年度', 4, 45, 0, 1),
  ('QryBorrowOrderq1', 'PeriodNo', '期号', 5, 45, 0, 1),
  ('QryBorrowOrderq1', 'ZPeriodNo', '总期号', 6, 55, 0, 1),
  ('QryBorrowOrderq1', 'PeriodSt', '缺期', 7, 60, 0, 1),
  ('QryBorrowOrderq1', 'BorrowQty', '借阅次数', 8, 70, 0, 1),
  ('QryBorrowOrderq1', 'Times', '累计借阅', 9, 70, 0, 1),
  ('QryBorrowOrderq1', 'BookIsbn', 'ISSN号', 10, 90, 0, 1),
  ('QryBorrowOrderq1', 'BorrowDate', '最近借出', 11, 80, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayIn', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryDayIn', 'Name', '中文名称', 2, 180, 0, 1),
  ('QryDayIn', 'CodeSet', '卷册号', 3, 50, 0, 1),
  ('QryDayIn', 'Scode', '索书号', 4, 90, 0, 1),
  ('QryDayIn', 'SortCode', '分类号', 5, 70, 0, 1),
  ('QryDayIn', 'BookIsbn', 'ISBN号', 6, 110, 0, 1),
  ('QryDayIn', 'Publisher', '出版社', 7, 140, 0, 1),
  ('QryDayIn', 'Writer', '作者', 8, 90, 0, 1),
  ('QryDayIn', 'BookPrice', '价格', 9, 60, 0, 1),
  ('QryDayIn', 'AvePrice', '成本价', 10, 60, 0, 1),
  ('QryDayIn', 'BookPage', '页码', 11, 50, 0, 1),
  ('QryDayIn', 'PubDate', '出版日期', 12, 75, 0, 1),
  ('QryDayIn', 'Supplier', '供应商', 13, 120, 0, 1),
  ('QryDayIn', 'RegDate', '登记日期', 14, 80, 0, 1),
  ('QryDayIn', 'YName', '原文名称', 15, 150, 0, 1),
  ('QryDayIn', 'Remarks', '内容简介', 16, 200, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayIn1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryDayIn1', 'Name', '期刊名称', 2, 160, 0, 1),
  ('QryDayIn1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryDayIn1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryDayIn1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryDayIn1', 'PeriodSt', '缺期', 6, 60, 0, 1),
  ('QryDayIn1', 'Scode', '索刊号', 7, 90, 0, 1),
  ('QryDayIn1', 'SortCode', '分类号', 8, 70, 0, 1),
  ('QryDayIn1', 'BookIsbn', 'ISSN号', 9, 90, 0, 1),
  ('QryDayIn1', 'PubNo', '统一刊号', 10, 90, 0, 1),
  ('QryDayIn1', 'Pubfreq', '出版周期', 11, 60, 0, 1),
  ('QryDayIn1', 'Writer', '编辑部', 12, 120, 0, 1),
  ('QryDayIn1', 'Publisher', '出版社', 13, 140, 0, 1),
  ('QryDayIn1', 'BookPrice', '价格', 14, 60, 0, 1),
  ('QryDayIn1', 'AvePrice', '成本价', 15, 60, 0, 1),
  ('QryDayIn1', 'BookPage', '页码', 16, 50, 0, 1),
  ('QryDayIn1', 'PubDate', '出版日期', 17, 80, 0, 1),
  ('QryDayIn1', 'Supplier', '供应商', 18, 120, 0, 1),
  ('QryDayIn1', 'RegDate', '登记日期', 19, 80, 0, 1),
  ('QryDayIn1', 'Remarks', '目录', 20, 200, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayReject', 'Code', '图书编号', 1, 90, 0, 1),
  ('QryDayReject', 'BName', '图书名称', 2, 180, 0, 1),
  ('QryDayReject', 'RejectDate', '报废日期', 3, 80, 0, 1),
  ('QryDayReject', 'Finesum', '报废金额', 4, 70, 0, 1),
  ('QryDayReject', 'RCode', '读者编号', 5, 80, 0, 1),
  ('QryDayReject', 'RName', '读者姓名', 6, 70, 0, 1),
  ('QryDayReject', 'RSortcode', '读者类别', 7, 70, 0, 1),
  ('QryDayReject', 'Publisher', '出版社', 8, 140, 0, 1),
  ('QryDayReject', 'Writer', '作者', 9, 90, 0, 1),
  ('QryDayReject', 'BookIsbn', 'ISBN号', 10, 110, 0, 1),
  ('QryDayReject', 'Sortcode', '分类号', 11, 70, 0, 1),
  ('QryDayReject', 'Remarks', '备注', 12, 160, 0, 1),
  ('QryDayReject', 'YName', '原文名称', 13, 150, 0, 0),
  ('QryDayReject', 'CodeSet', '卷册号', 14, 50, 0, 0),
  ('QryDayReject', 'Translator', '译者', 15, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryDayReject1', 'Code', '期刊编号', 1, 90, 0, 1),
  ('QryDayReject1', 'BName', '期刊名称', 2, 160, 0, 1),
  ('QryDayReject1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('QryDayReject1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('QryDayReject1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('QryDayReject1', 'RejectDate', '报废日期', 6, 80, 0, 1),
  ('QryDayReject1', 'Finesum', '报废金额', 7, 70, 0, 1),
  ('QryDayReject1', 'RCode', '读者编号', 8, 80, 0, 1),
  ('QryDayReject1', 'RName', '读者姓名', 9, 70, 0, 1),
  ('QryDayReject1', 'RSortcode', '读者类别', 10, 70, 0, 1),
  ('QryDayReject1', 'Writer', '编辑部', 11, 120, 0, 1),
  ('QryDayReject1', 'Publisher', '出版社', 12, 140, 0, 1),
  ('QryDayReject1', 'BookIsbn', 'ISSN号', 13, 90, 0, 1),
  ('QryDayReject1', 'Sortcode', '分类号', 14, 70, 0, 1),
  ('QryDayReject1', 'Remarks', '备注', 15, 160, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBookDataS', 'Sortcode', '分类编号', 1, 97, 0, 1),
  ('QryBookDataS', 'SortName', '分类名称', 2, 168, 0, 1),
  ('QryBookDataS', 'BookSum', '金额', 3, 132, 0, 1),
  ('QryBookDataS', 'BookQty', '册数', 4, 130, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryMagzDataS', 'Sortcode', '分类编号', 1, 97, 0, 1),
  ('QryMagzDataS', 'SortName', '分类名称', 2, 168, 0, 1),
  ('QryMagzDataS', 'BookSum', '金额', 3, 132, 0, 1),
  ('QryMagzDataS', 'BookQty', '册数', 4, 130, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowS', 'Sortcode', '分类编号', 1, 97, 0, 1),
  ('QryBorrowS', 'SortName', '分类名称', 2, 168, 0, 1),
  ('QryBorrowS', 'BookQty', '借书数', 3, 111, 0, 1),
  ('QryBorrowS', 'BeQty', '已还数', 4, 103, 0, 1),
  ('QryBorrowS', 'NotQty', '未还数', 5, 103, 0, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('QryBorrowqS', 'Sortcode', '分类编号', 1, 97, 0, 1),
  ('QryBorrowqS', 'SortName', '分类名称', 2, 168, 0, 1),
  ('QryBorrowqS', 'BookQty', '借书数', 3, 111, 0, 1),
  ('QryBorrowqS', 'BeQty', '已还数', 4, 103, 0, 1),
  ('QryBorrowqS', 'NotQty', '未还数', 5, 103, 0, 1);

-- Lending desks: the working list per mode
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Borrowinfo', 'Code', '图书编号', 1, 90, 1, 1),
  ('Borrowinfo', 'Name', '图书名称', 2, 200, 0, 1),
  ('Borrowinfo', 'State', '状态', 3, 45, 0, 1),
  ('Borrowinfo', 'BorrowDate', '借书日期', 4, 80, 0, 1),
  ('Borrowinfo', 'ReturnDate', '应还日期', 5, 80, 0, 1),
  ('Borrowinfo', 'BookPrice', '价格', 6, 60, 0, 1),
  ('Borrowinfo', 'Publisher', '出版社', 7, 140, 0, 1),
  ('Borrowinfo', 'Sortcode', '分类号', 8, 70, 0, 1),
  ('Borrowinfo', 'RenewTimes', '续借次数', 9, 60, 0, 0),
  ('Borrowinfo', 'RenewDate', '续借日期', 10, 80, 0, 0),
  ('Borrowinfo', 'Rcode', '读者编号', 11, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Renewinfo', 'Code', '图书编号', 1, 90, 1, 1),
  ('Renewinfo', 'Name', '图书名称', 2, 200, 0, 1),
  ('Renewinfo', 'State', '状态', 3, 45, 0, 1),
  ('Renewinfo', 'BorrowDate', '借书日期', 4, 80, 0, 1),
  ('Renewinfo', 'ReturnDate', '应还日期', 5, 80, 0, 1),
  ('Renewinfo', 'RenewTimes', '续借次数', 6, 60, 0, 1),
  ('Renewinfo', 'RenewDate', '续借日期', 7, 80, 0, 1),
  ('Renewinfo', 'BookPrice', '价格', 8, 60, 0, 1),
  ('Renewinfo', 'Publisher', '出版社', 9, 140, 0, 1),
  ('Renewinfo', 'Sortcode', '分类号', 10, 70, 0, 1),
  ('Renewinfo', 'ExceedDay', '超期天数', 11, 60, 0, 0),
  ('Renewinfo', 'ExceedFund', '罚款金额', 12, 70, 0, 0),
  ('Renewinfo', 'Rcode', '读者编号', 13, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Returninfo', 'Code', '图书编号', 1, 90, 1, 1),
  ('Returninfo', 'Name', '图书名称', 2, 200, 0, 1),
  ('Returninfo', 'State', '状态', 3, 45, 0, 1),
  ('Returninfo', 'BorrowDate', '借书日期', 4, 80, 0, 1),
  ('Returninfo', 'ReturnDate', '应还/还书日期', 5, 90, 0, 1),
  ('Returninfo', 'ExceedDay', '超期天数', 6, 60, 0, 1),
  ('Returninfo', 'ExceedFund', '罚款金额', 7, 70, 0, 1),
  ('Returninfo', 'BookPrice', '价格', 8, 60, 0, 1),
  ('Returninfo', 'Publisher', '出版社', 9, 140, 0, 1),
  ('Returninfo', 'Sortcode', '分类号', 10, 70, 0, 1),
  ('Returninfo', 'RenewTimes', '续借次数', 11, 60, 0, 0),
  ('Returninfo', 'RenewDate', '续借日期', 12, 80, 0, 0),
  ('Returninfo', 'Rcode', '读者编号', 13, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Borrowinfo1', 'Code', '期刊编号', 1, 90, 1, 1),
  ('Borrowinfo1', 'Name', '期刊名称', 2, 180, 0, 1),
  ('Borrowinfo1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('Borrowinfo1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('Borrowinfo1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('Borrowinfo1', 'State', '状态', 6, 45, 0, 1),
  ('Borrowinfo1', 'BorrowDate', '借书日期', 7, 80, 0, 1),
  ('Borrowinfo1', 'ReturnDate', '应还日期', 8, 80, 0, 1),
  ('Borrowinfo1', 'BookPrice', '价格', 9, 60, 0, 1),
  ('Borrowinfo1', 'Writer', '编辑部', 10, 120, 0, 1),
  ('Borrowinfo1', 'Sortcode', '分类号', 11, 70, 0, 1),
  ('Borrowinfo1', 'PeriodSt', '缺期', 12, 60, 0, 0),
  ('Borrowinfo1', 'Rcode', '读者编号', 13, 80, 0, 0);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Returninfo1', 'Code', '期刊编号', 1, 90, 1, 1),
  ('Returninfo1', 'Name', '期刊名称', 2, 180, 0, 1),
  ('Returninfo1', 'Orderyear', '年度', 3, 45, 0, 1),
  ('Returninfo1', 'PeriodNo', '期号', 4, 45, 0, 1),
  ('Returninfo1', 'ZPeriodNo', '总期号', 5, 55, 0, 1),
  ('Returninfo1', 'State', '状态', 6, 45, 0, 1),
  ('Returninfo1', 'BorrowDate', '借书日期', 7, 80, 0, 1),
  ('Returninfo1', 'ReturnDate', '应还/还书日期', 8, 90, 0, 1),
  ('Returninfo1', 'ExceedDay', '超期天数', 9, 60, 0, 1),
  ('Returninfo1', 'ExceedFund', '罚款金额', 10, 70, 0, 1),
  ('Returninfo1', 'BookPrice', '价格', 11, 60, 0, 1),
  ('Returninfo1', 'Writer', '编辑部', 12, 120, 0, 1),
  ('Returninfo1', 'Sortcode', '分类号', 13, 70, 0, 1),
  ('Returninfo1', 'PeriodSt', '缺期', 14, 60, 0, 0),
  ('Returninfo1', 'Rcode', '读者编号', 15, 80, 0, 0);

-- Word lists: one column, the list's Code
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Booksupplier', 'Code', '代理商', 1, 300, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Bookattch', 'Code', '附件', 1, 200, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Bookposi', 'Code', '架位', 1, 200, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Bookgrade', 'Code', '分级', 1, 200, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Booklang', 'Code', '语系', 1, 200, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('BookPrint', 'Code', '印刷', 1, 200, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Booksize', 'Code', '尺寸', 1, 200, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('Readerdept', 'Code', '部门', 1, 200, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('ReaderAddr', 'Code', '地址', 1, 300, 1, 1);
INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, TableOrder, ColumnsLength, IsKey, IsVisible) VALUES
  ('BookRemark', 'Code', '备注', 1, 300, 1, 1);

-- The 22 top classes of the Chinese Library Classification. Top-level keys have four
-- characters, because the statistics match top classes by the first four characters of a key;
-- sub-classes then get the parent's key plus four digits.
-- Numbering starts at 0001, not 0000: the tree gives a class added under its root the key
-- "00" + four digits, which begins "0000" (for the first hundred), and a subtree is selected
-- by key prefix.
INSERT INTO Type (sKey, SortCode, SortName, ParentKey) VALUES
  ('0001', 'A', '马克思主义、列宁主义、毛泽东思想、邓小平理论', '00'),
  ('0002', 'B', '哲学、宗教', '00'),
  ('0003', 'C', '社会科学总论', '00'),
  ('0004', 'D', '政治、法律', '00'),
  ('0005', 'E', '军事', '00'),
  ('0006', 'F', '经济', '00'),
  ('0007', 'G', '文化、科学、教育、体育', '00'),
  ('0008', 'H', '语言、文字', '00'),
  ('0009', 'I', '文学', '00'),
  ('0010', 'J', '艺术', '00'),
  ('0011', 'K', '历史、地理', '00'),
  ('0012', 'N', '自然科学总论', '00'),
  ('0013', 'O', '数理科学和化学', '00'),
  ('0014', 'P', '天文学、地球科学', '00'),
  ('0015', 'Q', '生物科学', '00'),
  ('0016', 'R', '医药、卫生', '00'),
  ('0017', 'S', '农业科学', '00'),
  ('0018', 'T', '工业技术', '00'),
  ('0019', 'U', '交通运输', '00'),
  ('0020', 'V', '航空、航天', '00'),
  ('0021', 'X', '环境科学、安全科学', '00'),
  ('0022', 'Z', '综合性图书', '00');

-- Reader types a new library can start with (loan limits in items and days).
INSERT INTO ReaderType (Code, CeQty, RenewTime, IsLimit, LimitDay, CeQty1, IsLimit1, LimitDay1) VALUES
  ('学生', 5, 1, 1, 30, 3, 0, 7),
  ('教师', 10, 2, 0, 60, 5, 0, 14),
  ('职工', 5, 1, 0, 30, 3, 0, 7);

-- Common word-list entries.
INSERT INTO Booklang (Code) VALUES ('中文'), ('英文'), ('日文'), ('俄文'), ('德文'), ('法文');
INSERT INTO BookPrint (Code) VALUES ('平装'), ('精装');
INSERT INTO Booksize (Code) VALUES ('16开'), ('32开'), ('大32开'), ('64开');
INSERT INTO Bookattch (Code) VALUES ('光盘'), ('磁带'), ('地图');

COMMIT;
