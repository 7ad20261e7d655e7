-- The tables a record structure works on: the stored structures and the material, client,
-- supplier and service tables with their input codes (pinyin initials, wubi first letters,
-- first strokes), and the stock document the host window edits.
CREATE TABLE tRctStr (
  RctCode VARCHAR(20) NOT NULL PRIMARY KEY,
  RctName VARCHAR(40),
  RctData BLOB
);
CREATE TABLE tMaterial (
  ItemCode VARCHAR(20) NOT NULL PRIMARY KEY,
  ItemName VARCHAR(60),
  Model VARCHAR(30),
  Unit VARCHAR(10),
  Price CURRENCY,
  MaxQty DOUBLE,
  IsStop BOOLEAN,
  InDate DATE,
  LevelCode VARCHAR(10),
  PY VARCHAR(30),
  WB VARCHAR(30),
  WBH VARCHAR(30),
  PartsCode VARCHAR(20)
);
CREATE TABLE tMaterialName (
  ItemName VARCHAR(60) NOT NULL PRIMARY KEY,
  PY VARCHAR(30),
  WB VARCHAR(30),
  WBH VARCHAR(30),
  OrderID LONG
);
CREATE TABLE tClient (
  CCode VARCHAR(20) NOT NULL PRIMARY KEY,
  CName VARCHAR(60),
  PY VARCHAR(30),
  WB VARCHAR(30),
  WBH VARCHAR(30),
  CJName VARCHAR(20)
);
CREATE TABLE tSupplier (
  SCode VARCHAR(20) NOT NULL PRIMARY KEY,
  SName VARCHAR(60),
  Phone VARCHAR(20),
  PY VARCHAR(30),
  WB VARCHAR(30),
  WBH VARCHAR(30),
  SJName VARCHAR(20)
);
CREATE TABLE tServiceItem (
  SItemCode VARCHAR(20) NOT NULL PRIMARY KEY,
  SItemName VARCHAR(60),
  Price CURRENCY,
  PY VARCHAR(30),
  WB VARCHAR(30),
  WBH VARCHAR(30)
);
CREATE TABLE tWorker (
  Code VARCHAR(20) NOT NULL PRIMARY KEY,
  Name VARCHAR(30)
);
CREATE TABLE tStock (
  BillNo VARCHAR(20) NOT NULL,
  ItemIndex LONG NOT NULL,
  ItemCode VARCHAR(20),
  ItemName VARCHAR(60),
  Model VARCHAR(30),
  Qty DOUBLE,
  Price CURRENCY,
  SCode VARCHAR(20),
  SName VARCHAR(60),
  Phone VARCHAR(20),
  Checked BOOLEAN,
  BillDate DATE,
  Remark VARCHAR(60),
  PRIMARY KEY (BillNo, ItemIndex)
);

INSERT INTO tRctStr (RctCode, RctName) VALUES ('BMaterial', '材料档案');
INSERT INTO tRctStr (RctCode, RctName) VALUES ('BStock', '入库单');
INSERT INTO tRctStr (RctCode, RctName) VALUES ('BWorker', '职员');
INSERT INTO tRctStr (RctCode, RctName) VALUES ('EMaterial', '新件');

INSERT INTO tMaterial VALUES ('M001', '螺丝', 'M6x20', '个', 0.5, 1000, 0, '2013-03-01', '01', 'ls', 'qw', 'ps', 'M001');
INSERT INTO tMaterial VALUES ('M002', '螺母', 'M6', '个', 0.3, 1000, 0, '2013-03-01', '01', 'lm', 'qx', 'ph', 'M002');
INSERT INTO tMaterial VALUES ('M003', '垫圈', '6mm', '个', 0.1, 500, 0, '2013-03-02', '01', 'dq', 'fl', 'hs', 'M003');
INSERT INTO tMaterial VALUES ('M004', '轴承', '6204', '套', 12.8, 50, 0, '2013-03-02', '02', 'zc', 'lb', 'ph', 'M004');
INSERT INTO tMaterial VALUES ('M005', '齿轮', 'Z30', '件', 45, 20, 1, '2013-03-03', '02', 'cl', 'hl', 'hp', 'M005');
INSERT INTO tMaterial VALUES ('A''B', '引号件', 'Q1', '件', 1, 10, 0, '2013-03-03', '03', 'yhj', 'xkw', 'zsp', 'A''B');

INSERT INTO tMaterialName VALUES ('螺丝', 'ls', 'qw', 'ps', 2);
INSERT INTO tMaterialName VALUES ('螺母', 'lm', 'qx', 'ph', 1);
INSERT INTO tMaterialName VALUES ('螺栓', 'ls', 'qs', 'ph', 3);
INSERT INTO tMaterialName VALUES ('垫圈', 'dq', 'fl', 'hs', 4);

INSERT INTO tClient VALUES ('C01', '东方机械厂', 'dfjxc', 'aysdd', 'hhhsh', '东方');
INSERT INTO tClient VALUES ('C02', '红星五金店', 'hxwjd', 'xjgqy', 'nhhhh', '红星');

INSERT INTO tSupplier VALUES ('S01', '华北五金公司', '010-5551', 'hbwjgs', 'wugqw', 'phhhh', '华北');
INSERT INTO tSupplier VALUES ('S02', '长江轴承厂', '027-5552', 'cjzcd', 'tilbd', 'phhhp', '长江');

INSERT INTO tServiceItem VALUES ('F01', '上门安装', 30, 'smaz', 'hupr', 'shhh');

INSERT INTO tWorker VALUES ('W01', '张三');
INSERT INTO tWorker VALUES ('W02', '李四');

INSERT INTO tStock VALUES ('R001', 1, 'M001', '螺丝', 'M6x20', 100, 0.5, 'S01', '华北五金公司', '010-5551', 1, '2013-03-05', NULL);
INSERT INTO tStock VALUES ('R001', 2, 'M002', '螺母', 'M6', 100, 0.3, 'S01', '华北五金公司', '010-5551', 1, '2013-03-05', NULL);
INSERT INTO tStock VALUES ('R002', 1, 'M004', '轴承', '6204', 10, 12.8, 'S02', '长江轴承厂', '027-5552', 0, '2013-03-06', NULL);
INSERT INTO tStock VALUES ('R003', 1, 'M005', '齿轮', 'Z30', 2, 45, 'S02', '长江轴承厂', '027-5552', 0, '2013-03-07', '急');
