-- The database of the system: every table and saved query (view) that the windows read.
-- The data-access layer takes each column's kind from its declared type, so the declared types
-- below are a contract, not a hint:
--   VARCHAR(n) Text(n) | TEXT Memo | DATE Date ('yyyy-MM-dd' text) | LONG Long | SMALLINT Short
--   DOUBLE Double | CURRENCY Currency | BOOLEAN Yes/No (0/1) | INTEGER PRIMARY KEY AUTOINCREMENT
--   AutoNumber | BLOB Binary
-- Text compares without regard to letter case, as the Jet database it replaces did; hence
-- COLLATE NOCASE on every text column. A Text whose length the design leaves open is 20.
-- Counters start at 0 (DEFAULT 0, but not NOT NULL: a data upgrade may copy NULLs from an old
-- database), so that "times=times+1" and the like never meet a NULL on a fresh row.

BEGIN;

------------------------------------------------------------------------------------------------
-- Administration
------------------------------------------------------------------------------------------------

-- Operators. Passwords holds a salted libsodium crypto_pwhash_str hash (up to 128 characters).
CREATE TABLE SystemUser (
  UseCode   VARCHAR(20)  COLLATE NOCASE PRIMARY KEY NOT NULL,
  UseName   VARCHAR(20)  COLLATE NOCASE,
  Duty      VARCHAR(20)  COLLATE NOCASE,
  Passwords VARCHAR(255) COLLATE NOCASE
);

-- Module rights, one row per operator and module id 0..34. No key: rows of a renamed operator
-- stay under the old code, and a later operator of that code must still be insertable.
CREATE TABLE UserModule (
  UseCode  VARCHAR(20) COLLATE NOCASE,
  ModuleId LONG,
  IfCheck  BOOLEAN DEFAULT 0
);
CREATE INDEX UserModule_UseCode ON UserModule (UseCode, ModuleId);

-- The settings of the library; the first login creates the one row used.
CREATE TABLE AcctInfo (
  Id        INTEGER PRIMARY KEY AUTOINCREMENT,
  CorpName  VARCHAR(100) COLLATE NOCASE,
  Tel       VARCHAR(20)  COLLATE NOCASE,
  Fax       VARCHAR(20)  COLLATE NOCASE,
  Addr      VARCHAR(200) COLLATE NOCASE,
  Remarks   VARCHAR(200) COLLATE NOCASE,
  IfFine    BOOLEAN DEFAULT 0,
  IfExcced  BOOLEAN DEFAULT 0,
  Ifrepeat  BOOLEAN DEFAULT 0,
  PerFine   CURRENCY,
  PerFine1  DOUBLE,
  InDay     LONG,
  Rcardmemo TEXT COLLATE NOCASE
);

-- Which column layout a list or query window uses (read only).
CREATE TABLE ModuleTable (
  ModuleCode VARCHAR(50) COLLATE NOCASE PRIMARY KEY NOT NULL,
  TableCode  VARCHAR(20) COLLATE NOCASE
);

-- Grid column layouts: one row per column of a layout.
CREATE TABLE TableStructure (
  Id            INTEGER PRIMARY KEY AUTOINCREMENT,
  TableCode     VARCHAR(20) COLLATE NOCASE,
  ColumnsCode   VARCHAR(30) COLLATE NOCASE,
  ColumnsName   VARCHAR(20) COLLATE NOCASE,
  TableOrder    SMALLINT,
  ColumnsLength SMALLINT,
  IsKey         BOOLEAN DEFAULT 0,
  IsVisible     BOOLEAN DEFAULT 1
);
CREATE INDEX TableStructure_TableCode ON TableStructure (TableCode, TableOrder);

------------------------------------------------------------------------------------------------
-- Catalogue
------------------------------------------------------------------------------------------------

-- Book copies, one row per barcode.
CREATE TABLE Bookinfo (
  Id         INTEGER PRIMARY KEY AUTOINCREMENT,
  Code       VARCHAR(30)  COLLATE NOCASE UNIQUE,
  Name       VARCHAR(100) COLLATE NOCASE,
  YName      VARCHAR(100) COLLATE NOCASE,
  CodeSet    VARCHAR(20)  COLLATE NOCASE,
  Scode      VARCHAR(20)  COLLATE NOCASE,
  SortCode   VARCHAR(20)  COLLATE NOCASE,
  SortNum    VARCHAR(30)  COLLATE NOCASE,
  Publisher  VARCHAR(100) COLLATE NOCASE,
  Writer     VARCHAR(30)  COLLATE NOCASE,
  Translator VARCHAR(50)  COLLATE NOCASE,
  BookPrice  DOUBLE,
  AvePrice   DOUBLE,
  BookPage   VARCHAR(20)  COLLATE NOCASE,
  BookIsbn   VARCHAR(20)  COLLATE NOCASE,
  PubNum     VARCHAR(50)  COLLATE NOCASE,
  PubDate    VARCHAR(20)  COLLATE NOCASE,
  Attach     VARCHAR(20)  COLLATE NOCASE,
  language   VARCHAR(20)  COLLATE NOCASE,
  Print      VARCHAR(20)  COLLATE NOCASE,
  Size       VARCHAR(20)  COLLATE NOCASE,
  Grade      VARCHAR(20)  COLLATE NOCASE,
  Supplier   VARCHAR(100) COLLATE NOCASE,
  BookPosi   VARCHAR(30)  COLLATE NOCASE,
  RegDate    DATE,
  IsLimit    VARCHAR(10)  COLLATE NOCASE,
  IsOut      VARCHAR(10)  COLLATE NOCASE,
  Borrowman  VARCHAR(50)  COLLATE NOCASE,
  BorrowDate DATE,
  Times      LONG DEFAULT 0,
  Py         VARCHAR(50)  COLLATE NOCASE,
  Wb         VARCHAR(50)  COLLATE NOCASE,
  Wbh        VARCHAR(50)  COLLATE NOCASE,
  Remarks    TEXT COLLATE NOCASE,
  Remarks1   TEXT COLLATE NOCASE
);
CREATE INDEX Bookinfo_BookIsbn ON Bookinfo (BookIsbn);
CREATE INDEX Bookinfo_SortCode ON Bookinfo (SortCode);
CREATE INDEX Bookinfo_Scode ON Bookinfo (Scode);
CREATE INDEX Bookinfo_RegDate ON Bookinfo (RegDate);
CREATE INDEX Bookinfo_Publisher ON Bookinfo (Publisher);
CREATE INDEX Bookinfo_Name ON Bookinfo (Name);

-- Periodical issue copies: Bookinfo without YName, CodeSet, Translator, PubNum, Remarks1, with
-- PubDate a date, BookIsbn the ISSN, and the issue columns.
CREATE TABLE Magzinfo (
  Id         INTEGER PRIMARY KEY AUTOINCREMENT,
  Code       VARCHAR(30)  COLLATE NOCASE UNIQUE,
  Name       VARCHAR(100) COLLATE NOCASE,
  Scode      VARCHAR(20)  COLLATE NOCASE,
  SortCode   VARCHAR(20)  COLLATE NOCASE,
  SortNum    VARCHAR(30)  COLLATE NOCASE,
  Publisher  VARCHAR(100) COLLATE NOCASE,
  Writer     VARCHAR(30)  COLLATE NOCASE,
  BookPrice  DOUBLE,
  AvePrice   DOUBLE,
  BookPage   VARCHAR(20)  COLLATE NOCASE,
  BookIsbn   VARCHAR(20)  COLLATE NOCASE,
  PubDate    DATE,
  Attach     VARCHAR(20)  COLLATE NOCASE,
  language   VARCHAR(20)  COLLATE NOCASE,
  Print      VARCHAR(20)  COLLATE NOCASE,
  Size       VARCHAR(20)  COLLATE NOCASE,
  Grade      VARCHAR(20)  COLLATE NOCASE,
  Supplier   VARCHAR(100) COLLATE NOCASE,
  BookPosi   VARCHAR(30)  COLLATE NOCASE,
  RegDate    DATE,
  IsLimit    VARCHAR(10)  COLLATE NOCASE,
  IsOut      VARCHAR(10)  COLLATE NOCASE,
  Borrowman  VARCHAR(50)  COLLATE NOCASE,
  BorrowDate DATE,
  Times      LONG DEFAULT 0,
  Py         VARCHAR(50)  COLLATE NOCASE,
  Wb         VARCHAR(50)  COLLATE NOCASE,
  Wbh        VARCHAR(50)  COLLATE NOCASE,
  Remarks    TEXT COLLATE NOCASE,
  PubNo      VARCHAR(50)  COLLATE NOCASE,
  Pubfreq    VARCHAR(20)  COLLATE NOCASE,
  PostNo     VARCHAR(20)  COLLATE NOCASE,
  Orderyear  VARCHAR(4)   COLLATE NOCASE,
  PeriodNo   VARCHAR(10)  COLLATE NOCASE,
  ZPeriodNo  VARCHAR(10)  COLLATE NOCASE,
  PeriodSt   VARCHAR(30)  COLLATE NOCASE,
  IsNew      BOOLEAN DEFAULT 0
);
CREATE INDEX Magzinfo_BookIsbn ON Magzinfo (BookIsbn);
CREATE INDEX Magzinfo_SortCode ON Magzinfo (SortCode);
CREATE INDEX Magzinfo_Scode ON Magzinfo (Scode);
CREATE INDEX Magzinfo_RegDate ON Magzinfo (RegDate);
CREATE INDEX Magzinfo_Name ON Magzinfo (Name);

-- Pre-catalogue records (no barcode yet).
CREATE TABLE BookinfoPre (
  Id         INTEGER PRIMARY KEY AUTOINCREMENT,
  Name       VARCHAR(100) COLLATE NOCASE,
  YName      VARCHAR(100) COLLATE NOCASE,
  CodeSet    VARCHAR(20)  COLLATE NOCASE,
  Scode      VARCHAR(20)  COLLATE NOCASE,
  SortCode   VARCHAR(20)  COLLATE NOCASE,
  SortNum    VARCHAR(30)  COLLATE NOCASE,
  Publisher  VARCHAR(100) COLLATE NOCASE,
  Writer     VARCHAR(30)  COLLATE NOCASE,
  Translator VARCHAR(50)  COLLATE NOCASE,
  BookPrice  DOUBLE,
  AvePrice   DOUBLE,
  BookPage   VARCHAR(20)  COLLATE NOCASE,
  BookIsbn   VARCHAR(20)  COLLATE NOCASE,
  PubNum     VARCHAR(50)  COLLATE NOCASE,
  PubDate    VARCHAR(20)  COLLATE NOCASE,
  Attach     VARCHAR(20)  COLLATE NOCASE,
  language   VARCHAR(20)  COLLATE NOCASE,
  Print      VARCHAR(20)  COLLATE NOCASE,
  Size       VARCHAR(20)  COLLATE NOCASE,
  Grade      VARCHAR(20)  COLLATE NOCASE,
  Supplier   VARCHAR(100) COLLATE NOCASE,
  BookPosi   VARCHAR(30)  COLLATE NOCASE,
  RegDate    DATE,
  Islimit    VARCHAR(10)  COLLATE NOCASE,
  Py         VARCHAR(50)  COLLATE NOCASE,
  Wb         VARCHAR(50)  COLLATE NOCASE,
  Wbh        VARCHAR(50)  COLLATE NOCASE,
  Remarks    TEXT COLLATE NOCASE,
  Remarks1   TEXT COLLATE NOCASE
);
CREATE INDEX BookinfoPre_SortCode ON BookinfoPre (SortCode);
CREATE INDEX BookinfoPre_BookIsbn ON BookinfoPre (BookIsbn);

-- The classification tree: four characters per level, top level under ParentKey '00'.
CREATE TABLE Type (
  sKey      VARCHAR(60)  COLLATE NOCASE PRIMARY KEY NOT NULL,
  SortCode  VARCHAR(20)  COLLATE NOCASE,
  SortName  VARCHAR(100) COLLATE NOCASE,
  ParentKey VARCHAR(60)  COLLATE NOCASE
);
CREATE INDEX Type_ParentKey ON Type (ParentKey, sKey);
CREATE INDEX Type_SortCode ON Type (SortCode, sKey);

-- Publishers and their ISBN prefixes.
CREATE TABLE BookPub (
  Code VARCHAR(100) COLLATE NOCASE,
  Isbn VARCHAR(50)  COLLATE NOCASE UNIQUE,
  PY   VARCHAR(50)  COLLATE NOCASE,
  WB   VARCHAR(50)  COLLATE NOCASE,
  WBH  VARCHAR(50)  COLLATE NOCASE
);
CREATE INDEX BookPub_Code ON BookPub (Code);

-- Book word lists (pick lists of the edit dialogs). Duplicates are not refused.
CREATE TABLE Booksupplier (Code VARCHAR(100) COLLATE NOCASE);
CREATE TABLE Bookattch    (Code VARCHAR(20)  COLLATE NOCASE);
CREATE TABLE Bookposi     (Code VARCHAR(30)  COLLATE NOCASE);
CREATE TABLE Bookgrade    (Code VARCHAR(20)  COLLATE NOCASE);
CREATE TABLE Booklang     (Code VARCHAR(20)  COLLATE NOCASE);
CREATE TABLE BookPrint    (Code VARCHAR(20)  COLLATE NOCASE);
CREATE TABLE Booksize     (Code VARCHAR(20)  COLLATE NOCASE);

------------------------------------------------------------------------------------------------
-- Acquisition
------------------------------------------------------------------------------------------------

CREATE TABLE BookShort (
  Code       VARCHAR(30)  COLLATE NOCASE PRIMARY KEY NOT NULL,
  Name       VARCHAR(100) COLLATE NOCASE,
  YName      VARCHAR(100) COLLATE NOCASE,
  Sortcode   VARCHAR(20)  COLLATE NOCASE,
  Publisher  VARCHAR(100) COLLATE NOCASE,
  Writer     VARCHAR(30)  COLLATE NOCASE,
  Translator VARCHAR(50)  COLLATE NOCASE,
  Language   VARCHAR(20)  COLLATE NOCASE,
  BookIsbn   VARCHAR(20)  COLLATE NOCASE,
  BookPrice  CURRENCY,
  RegQty     LONG DEFAULT 0,
  BeBuy      LONG DEFAULT 0,
  BookSum    DOUBLE,
  RegDate    DATE,
  Tel        VARCHAR(50)  COLLATE NOCASE,
  LinkMan    VARCHAR(20)  COLLATE NOCASE,
  Bank       VARCHAR(30)  COLLATE NOCASE,
  BankNo     VARCHAR(30)  COLLATE NOCASE,
  Addr       VARCHAR(200) COLLATE NOCASE,
  Remarks    TEXT COLLATE NOCASE
);
CREATE INDEX BookShort_Name ON BookShort (Name);
CREATE INDEX BookShort_BookIsbn ON BookShort (BookIsbn);

CREATE TABLE MagzOrder (
  Code        VARCHAR(30)  COLLATE NOCASE PRIMARY KEY NOT NULL,
  Name        VARCHAR(100) COLLATE NOCASE,
  Sortcode    VARCHAR(20)  COLLATE NOCASE,
  Publisher   VARCHAR(100) COLLATE NOCASE,
  Writer      VARCHAR(30)  COLLATE NOCASE,
  Language    VARCHAR(20)  COLLATE NOCASE,
  BookIsbn    VARCHAR(20)  COLLATE NOCASE,
  BookPrice   CURRENCY,
  RegQty      LONG DEFAULT 0,
  BeBuy       LONG DEFAULT 0,
  BookSum     DOUBLE,
  RegDate     DATE,
  Tel         VARCHAR(50)  COLLATE NOCASE,
  LinkMan     VARCHAR(20)  COLLATE NOCASE,
  Bank        VARCHAR(30)  COLLATE NOCASE,
  BankNo      VARCHAR(30)  COLLATE NOCASE,
  Addr        VARCHAR(200) COLLATE NOCASE,
  Remarks     TEXT COLLATE NOCASE,
  PubNo       VARCHAR(50)  COLLATE NOCASE,
  Pubfreq     VARCHAR(20)  COLLATE NOCASE,
  PostNo      VARCHAR(20)  COLLATE NOCASE,
  OrderPeriod VARCHAR(30)  COLLATE NOCASE,
  StartYear   VARCHAR(4)   COLLATE NOCASE
);
CREATE INDEX MagzOrder_Name ON MagzOrder (Name);
CREATE INDEX MagzOrder_BookIsbn ON MagzOrder (BookIsbn);

-- Discards and losses; Code is the copy's barcode.
CREATE TABLE BookReject (
  Code       VARCHAR(30)  COLLATE NOCASE PRIMARY KEY NOT NULL,
  RCode      VARCHAR(20)  COLLATE NOCASE,
  RejectDate DATE,
  Finesum    CURRENCY,
  Remarks    VARCHAR(200) COLLATE NOCASE
);
CREATE INDEX BookReject_RejectDate ON BookReject (RejectDate);

CREATE TABLE MagzReject (
  Code       VARCHAR(30)  COLLATE NOCASE PRIMARY KEY NOT NULL,
  RCode      VARCHAR(20)  COLLATE NOCASE,
  RejectDate DATE,
  Finesum    CURRENCY,
  Remarks    VARCHAR(200) COLLATE NOCASE
);
CREATE INDEX MagzReject_RejectDate ON MagzReject (RejectDate);

------------------------------------------------------------------------------------------------
-- Circulation and readers
------------------------------------------------------------------------------------------------

-- Book loans and reservations. State: '未还' open, '已还' returned, '预约' reservation.
CREATE TABLE Borrowinfo (
  Id         INTEGER PRIMARY KEY AUTOINCREMENT,
  Code       VARCHAR(30) COLLATE NOCASE,
  Rcode      VARCHAR(20) COLLATE NOCASE,
  State      VARCHAR(4)  COLLATE NOCASE,
  BorrowDate DATE,
  ReturnDate DATE,
  RenewDate  DATE,
  RenewTimes LONG DEFAULT 0,
  ExceedDay  DOUBLE,
  ExceedFund CURRENCY,
  IsPay      BOOLEAN DEFAULT 0,
  Operator   VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX Borrowinfo_Code ON Borrowinfo (Code, State);
CREATE INDEX Borrowinfo_Rcode ON Borrowinfo (Rcode, State);
-- A period's loans, read from the index alone by the statistics and the rankings.
CREATE INDEX Borrowinfo_BorrowDate ON Borrowinfo (BorrowDate, State, Code, Rcode);
-- The open loans in due-date order, the Id breaking ties: the overdue lists' pages read in order,
-- and their count read from the index alone.
CREATE INDEX Borrowinfo_State ON Borrowinfo (State, ReturnDate, Id);

-- Periodical loans and reservations (never renewed).
CREATE TABLE Borrowinfo1 (
  Id         INTEGER PRIMARY KEY AUTOINCREMENT,
  Code       VARCHAR(30) COLLATE NOCASE,
  Rcode      VARCHAR(20) COLLATE NOCASE,
  State      VARCHAR(4)  COLLATE NOCASE,
  BorrowDate DATE,
  ReturnDate DATE,
  RenewDate  DATE,
  RenewTimes LONG DEFAULT 0,
  ExceedDay  DOUBLE,
  ExceedFund CURRENCY,
  IsPay      BOOLEAN DEFAULT 0,
  Operator   VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX Borrowinfo1_Code ON Borrowinfo1 (Code, State);
CREATE INDEX Borrowinfo1_Rcode ON Borrowinfo1 (Rcode, State);
CREATE INDEX Borrowinfo1_BorrowDate ON Borrowinfo1 (BorrowDate, State, Code, Rcode);
CREATE INDEX Borrowinfo1_State ON Borrowinfo1 (State, ReturnDate, Id);

CREATE TABLE Readerinfo (
  Code       VARCHAR(20)  COLLATE NOCASE PRIMARY KEY NOT NULL,
  Name       VARCHAR(20)  COLLATE NOCASE,
  Sax        VARCHAR(4)   COLLATE NOCASE,
  SortCode   VARCHAR(20)  COLLATE NOCASE,
  RegDate    DATE,
  TelDay     VARCHAR(30)  COLLATE NOCASE,
  TelNight   VARCHAR(30)  COLLATE NOCASE,
  HandTel    VARCHAR(30)  COLLATE NOCASE,
  CardId     VARCHAR(20)  COLLATE NOCASE,
  BornDate   VARCHAR(20)  COLLATE NOCASE,
  Department VARCHAR(20)  COLLATE NOCASE,
  E_mail     VARCHAR(100) COLLATE NOCASE,
  Addr       VARCHAR(100) COLLATE NOCASE,
  Remarks    VARCHAR(200) COLLATE NOCASE,
  Isstop     BOOLEAN DEFAULT 0,
  DepoSum    DOUBLE,
  Times      LONG DEFAULT 0,
  BookQty    LONG DEFAULT 0,
  Overdue    LONG DEFAULT 0,
  Times1     LONG DEFAULT 0,
  BookQty1   LONG DEFAULT 0,
  Overdue1   LONG DEFAULT 0,
  BorrowDate DATE,
  Photo      VARCHAR(150) COLLATE NOCASE,
  PhotoBmp   BLOB,
  Py         VARCHAR(50)  COLLATE NOCASE,
  Wb         VARCHAR(50)  COLLATE NOCASE,
  Wbh        VARCHAR(50)  COLLATE NOCASE
);
CREATE INDEX Readerinfo_SortCode ON Readerinfo (SortCode);
CREATE INDEX Readerinfo_Name ON Readerinfo (Name);
CREATE INDEX Readerinfo_Department ON Readerinfo (Department);
-- The quick search of the reader list reads here, away from the photos stored in the rows.
CREATE INDEX Readerinfo_Search ON Readerinfo (Py, Wb, Wbh, Name, Code);

-- Reader types and their lending limits; Code is the type's name.
CREATE TABLE ReaderType (
  Code      VARCHAR(20) COLLATE NOCASE PRIMARY KEY NOT NULL,
  CeQty     SMALLINT DEFAULT 0,
  RenewTime SMALLINT DEFAULT 0,
  IsLimit   BOOLEAN DEFAULT 0,
  LimitDay  LONG DEFAULT 0,
  CeQty1    LONG DEFAULT 0,
  IsLimit1  BOOLEAN DEFAULT 0,
  LimitDay1 LONG DEFAULT 0
);

-- Reader word lists.
CREATE TABLE Readerdept   (Code VARCHAR(20)  COLLATE NOCASE);
CREATE TABLE ReaderAddr   (Code VARCHAR(100) COLLATE NOCASE);
CREATE TABLE BookRemark   (Code VARCHAR(200) COLLATE NOCASE);
CREATE TABLE ReaderRemark (Code VARCHAR(200) COLLATE NOCASE);

------------------------------------------------------------------------------------------------
-- Saved queries. Every column is a plain column of its source table, so each view column keeps
-- the declared type (and so the kind) of its source. Left joins keep a row whose book, issue or
-- reader is missing.
------------------------------------------------------------------------------------------------

-- One row per Borrowinfo row with its book and reader.
CREATE VIEW QryBorrow AS
SELECT a.Id         AS Id,
       a.Code       AS Code,
       b.Name       AS BName,
       b.CodeSet    AS CodeSet,
       b.BookIsbn   AS BookIsbn,
       a.Rcode      AS Rcode,
       c.Name       AS RName,
       c.Department AS Department,
       c.TelDay     AS TelDay,
       c.HandTel    AS HandTel,
       a.State      AS State,
       a.BorrowDate AS BorrowDate,
       a.ReturnDate AS ReturnDate,
       a.RenewDate  AS RenewDate,
       a.RenewTimes AS RenewTimes,
       a.ExceedDay  AS ExceedDay,
       a.ExceedFund AS ExceedFund,
       a.IsPay      AS IsPay,
       a.Operator   AS Operator
FROM Borrowinfo a
LEFT JOIN Bookinfo b ON b.Code = a.Code
LEFT JOIN Readerinfo c ON c.Code = a.Rcode;

-- One row per Borrowinfo1 row with its issue and reader (a periodical has no volume number and
-- is never renewed, so CodeSet and the renewal columns are absent).
CREATE VIEW QryBorrow1 AS
SELECT a.Id         AS Id,
       a.Code       AS Code,
       b.Name       AS BName,
       b.BookIsbn   AS BookIsbn,
       a.Rcode      AS Rcode,
       c.Name       AS RName,
       c.Department AS Department,
       c.TelDay     AS TelDay,
       c.HandTel    AS HandTel,
       a.State      AS State,
       a.BorrowDate AS BorrowDate,
       a.ReturnDate AS ReturnDate,
       a.ExceedDay  AS ExceedDay,
       a.ExceedFund AS ExceedFund,
       a.IsPay      AS IsPay,
       a.Operator   AS Operator,
       b.Orderyear  AS Orderyear,
       b.PeriodNo   AS PeriodNo,
       b.ZPeriodNo  AS ZPeriodNo,
       b.PeriodSt   AS PeriodSt,
       b.Writer     AS Writer,
       b.Publisher  AS Publisher
FROM Borrowinfo1 a
LEFT JOIN Magzinfo b ON b.Code = a.Code
LEFT JOIN Readerinfo c ON c.Code = a.Rcode;

-- One row per BookReject row with its book and reader.
CREATE VIEW QryReject AS
SELECT a.Code       AS Code,
       b.Name       AS BName,
       b.YName      AS YName,
       b.CodeSet    AS CodeSet,
       b.SortCode   AS Sortcode,
       b.Publisher  AS Publisher,
       b.Writer     AS Writer,
       b.Translator AS Translator,
       b.BookIsbn   AS BookIsbn,
       a.RCode      AS RCode,
       c.Name       AS RName,
       c.SortCode   AS RSortcode,
       a.RejectDate AS RejectDate,
       a.Finesum    AS Finesum,
       a.Remarks    AS Remarks
FROM BookReject a
LEFT JOIN Bookinfo b ON b.Code = a.Code
LEFT JOIN Readerinfo c ON c.Code = a.RCode;

-- One row per MagzReject row with its issue and reader.
CREATE VIEW QryReject1 AS
SELECT a.Code       AS Code,
       b.Name       AS BName,
       b.SortCode   AS Sortcode,
       b.Publisher  AS Publisher,
       b.Writer     AS Writer,
       b.BookIsbn   AS BookIsbn,
       b.Orderyear  AS Orderyear,
       b.PeriodNo   AS PeriodNo,
       b.ZPeriodNo  AS ZPeriodNo,
       a.RCode      AS RCode,
       c.Name       AS RName,
       c.SortCode   AS RSortcode,
       a.RejectDate AS RejectDate,
       a.Finesum    AS Finesum,
       a.Remarks    AS Remarks
FROM MagzReject a
LEFT JOIN Magzinfo b ON b.Code = a.Code
LEFT JOIN Readerinfo c ON c.Code = a.RCode;

-- One row per book copy with the key of its class. Class codes are not unique in Type (a class
-- may be renamed to the code of another), so a copy takes the smallest key of its code and is
-- never counted twice. The keys of the codes are found once, not once per copy; the key is read
-- from Type again so that it keeps its declared type.
CREATE VIEW QryBookInfo AS
SELECT b.Id        AS Id,
       b.Code      AS Code,
       b.SortCode  AS SortCode,
       t.sKey      AS sKey,
       b.BookPrice AS BookPrice,
       b.IsOut     AS IsOut
FROM Bookinfo b
LEFT JOIN (SELECT SortCode, min(sKey) AS ClassKey FROM Type GROUP BY SortCode) k ON k.SortCode = b.SortCode
LEFT JOIN Type t ON t.sKey = k.ClassKey;

-- One row per periodical issue with the key of its class.
CREATE VIEW QryMagzInfo AS
SELECT b.Id        AS Id,
       b.Code      AS Code,
       b.SortCode  AS SortCode,
       t.sKey      AS sKey,
       b.BookPrice AS BookPrice,
       b.IsOut     AS IsOut
FROM Magzinfo b
LEFT JOIN (SELECT SortCode, min(sKey) AS ClassKey FROM Type GROUP BY SortCode) k ON k.SortCode = b.SortCode
LEFT JOIN Type t ON t.sKey = k.ClassKey;

-- Book loans per copy and loan date with the class key of the copy: BookQty loans, beQty of them
-- returned, NotQty still out. Reservations are not loans and are left out. The statistics sum
-- these over a period (read from the index Borrowinfo_BorrowDate alone) and a class subtree;
-- grouping by copy first looks the copies up in the order of their codes.
CREATE VIEW QryBorrowSort AS
SELECT t.sKey       AS sKey,
       l.BorrowDate AS BorrowDate,
       l.BookQty    AS BookQty,
       l.beQty      AS beQty,
       l.NotQty     AS NotQty
FROM (SELECT a.Code AS Code, a.BorrowDate AS BorrowDate, count(*) AS BookQty,
             sum(CASE WHEN a.State = '已还' THEN 1 ELSE 0 END) AS beQty,
             sum(CASE WHEN a.State = '已还' THEN 0 ELSE 1 END) AS NotQty
      FROM Borrowinfo a
      WHERE a.State <> '预约'
      GROUP BY a.Code, a.BorrowDate) l
LEFT JOIN Bookinfo b ON b.Code = l.Code
LEFT JOIN (SELECT SortCode, min(sKey) AS ClassKey FROM Type GROUP BY SortCode) k ON k.SortCode = b.SortCode
LEFT JOIN Type t ON t.sKey = k.ClassKey;

-- Periodical loans per issue and loan date with the class key of the issue, as QryBorrowSort.
CREATE VIEW QryBorrowqSort AS
SELECT t.sKey       AS sKey,
       l.BorrowDate AS BorrowDate,
       l.BookQty    AS BookQty,
       l.beQty      AS beQty,
       l.NotQty     AS NotQty
FROM (SELECT a.Code AS Code, a.BorrowDate AS BorrowDate, count(*) AS BookQty,
             sum(CASE WHEN a.State = '已还' THEN 1 ELSE 0 END) AS beQty,
             sum(CASE WHEN a.State = '已还' THEN 0 ELSE 1 END) AS NotQty
      FROM Borrowinfo1 a
      WHERE a.State <> '预约'
      GROUP BY a.Code, a.BorrowDate) l
LEFT JOIN Magzinfo b ON b.Code = l.Code
LEFT JOIN (SELECT SortCode, min(sKey) AS ClassKey FROM Type GROUP BY SortCode) k ON k.SortCode = b.SortCode
LEFT JOIN Type t ON t.sKey = k.ClassKey;

COMMIT;
