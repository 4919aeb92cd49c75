# Statements that parse, each followed by its tree (SqlTreePrinter).
# --- SELECT -----------------------------------------------------------------
SELECT * FROM asiakas
---
SELECT
  select all
  column "*" source=*
    = *
  table asiakas as asiakas #1 at 1:15
===
select all distinct a, t.b AS bee, c cee FROM tuote t
---
SELECT
  distinct
  column "a" source=a result=a
    = a
  column "t.b" source=b correlation=t result=bee aliased
    = t.b
  column "c" source=c result=cee aliased
    = c
  table tuote as t #1 at 1:47
===
SELECT *, a FROM t
---
SELECT
  column "*" source=*
    = *
  column "a" source=a result=a
    = a
  table t as t #1 at 1:18
===
SELECT t.* FROM t
---
SELECT
  select all
  column "t.*" source=* correlation=t
    = t.*
  table t as t #1 at 1:17
===
SELECT a + 1, UPPER(nimi) FROM t
---
SELECT
  calculated columns
  column "a + 1" expression
    = (+ a 1)
  column "UPPER(nimi)" expression
    = (UPPER nimi)
  table t as t #1 at 1:32
===
SELECT COUNT(*), SUM(summa) AS yht, AVG(hinta * 2), LIST(nimi, ';') FROM t GROUP BY ryhma, 2 HAVING SUM(summa) > 10
---
SELECT
  calculated columns
  column "COUNT(*)" source=* calc=COUNT
    = (COUNT *)
  column "SUM(summa)" source=summa result=yht aliased calc=SUM
    = (SUM summa)
  column "AVG(hinta * 2)" expression calc=AVG
    = (AVG (* hinta 2))
  column "LIST(nimi, ';')" source=nimi calc=LIST delimiter=";"
    = (LIST nimi ';')
  grouped
  group "ryhma" field=ryhma
  group "2" column=2
  having (> (SUM summa) 10)
  table t as t #1 at 1:74
===
SELECT SUM(a) / COUNT(a) FROM t
---
SELECT
  calculated columns
  aggregate expressions
  column "SUM(a) / COUNT(a)" expression aggregate-expression
    = (/ (SUM a) (COUNT a))
  hidden "SUM(a)" calc=SUM source=a
  hidden "COUNT(a)" calc=COUNT source=a
  table t as t #1 at 1:31
===
SELECT a INTO tulos FROM t WHERE a = ? AND b LIKE 'x%' ORDER BY a DESC, 2 ASC NOCASE TOP 10
---
SELECT
  target "tulos"
  column "a" source=a result=a
    = a
  where (AND (= a ?) (LIKE b 'x%'))
  order by
  order "a DESC" field=a desc
  order "2 ASC" column=2
  order nocase
  top 10
  table t as t #1 at 1:26
===
SELECT a FROM t x, u y WHERE x.k = y.k NOJOINOPTIMIZE JOINOPTIMIZECOSTS
---
SELECT
  column "a" source=a result=a
    = a
  where (= x.k y.k)
  nojoinoptimize
  joinoptimizecosts
  joins
  table t as x #1 at 1:15
  table u as y #2 at 1:20
===
SELECT a FROM t JOINOPTIMIZECOSTS
---
SELECT
  column "a" source=a result=a
    = a
  table t as JOINOPTIMIZECOSTS #1 at 1:15
===
SELECT a FROM ((a JOIN b ON a.k = b.k) LEFT OUTER JOIN c ON b.k = c.k) RIGHT JOIN d d2 EXCLUSIVE ON c.k = d2.k
---
SELECT
  column "a" source=a result=a
    = a
  joins
  table a as a #1 at 1:17
  table b as b #2 at 1:24
  table c as c #3 at 1:56
  table d as d2 #4 exclusive at 1:83
  join inner b on (= a.k b.k)
  join left outer c on (= b.k c.k)
  join right outer d2 on (= c.k d2.k)
===
SELECT a FROM t INNER JOIN u AS v ON t.k = v.k AND v.x = ?
---
SELECT
  column "a" source=a result=a
    = a
  joins
  table t as t #1 at 1:15
  table u as v #2 at 1:28
  join inner v on (AND (= t.k v.k) (= v.x ?))
===
SELECT a FROM t WHERE a IN (SELECT b FROM u WHERE c NOT IN (SELECT d FROM v))
---
SELECT
  column "a" source=a result=a
    = a
  where (IN a SELECT b FROM u WHERE c NOT IN (SELECT d FROM v))
  table t as t #1 at 1:15
  sub-query "SELECT b FROM u WHERE c NOT IN (SELECT d FROM v)"
    SELECT
      kind sub-select
      column "b" source=b result=b
        = b
      where (NOT IN c SELECT d FROM v)
      implicit order by
      order "1" column=1
      table u as u #1 at 1:43
      sub-query "SELECT d FROM v"
        SELECT
          kind sub-select
          column "d" source=d result=d
            = d
          implicit order by
          order "1" column=1
          table v as v #1 at 1:75
===
SELECT a FROM t UNION ALL SELECT b FROM u INTERSECT (SELECT c FROM v) EXCEPT DISTINCT SELECT d FROM w ORDER BY 1 TOP 5
---
SELECT
  column "a" source=a result=a
    = a
  order by
  order "1" column=1
  top 5
  table t as t #1 at 1:15
  SELECT
    merge UNION ALL
    column "b" source=b result=b
      = b
    table u as u #1 at 1:41
  SELECT
    merge INTERSECT
    parenthesised
    column "c" source=c result=c
      = c
    table v as v #1 at 1:68
  SELECT
    merge EXCEPT
    column "d" source=d result=d
      = d
    table w as w #1 at 1:101
===
SELECT a FROM t WHERE a IN (SELECT b FROM u UNION SELECT c FROM v)
---
SELECT
  column "a" source=a result=a
    = a
  where (IN a SELECT b FROM u UNION SELECT c FROM v)
  table t as t #1 at 1:15
  sub-query "SELECT b FROM u UNION SELECT c FROM v"
    SELECT
      kind sub-select
      column "b" source=b result=b
        = b
      implicit order by
      order "1" column=1
      table u as u #1 at 1:43
      SELECT
        merge UNION
        column "c" source=c result=c
          = c
        table v as v #1 at 1:65
===
(SELECT a FROM t)
---
SELECT
  parenthesised
  column "a" source=a result=a
    = a
  table t as t #1 at 1:16
===
SELECT a FROM t LOCALE CODE 0 ENCRYPTED WITH 'salasana'
---
SELECT
  column "a" source=a result=a
    = a
  table t as t #1 at 1:15
  locale 0
  encrypted "salasana"
===
SELECT a FROM t LOCALE "ANSI Standard" ENCRYPTED WITH ''
---
SELECT
  column "a" source=a result=a
    = a
  table t as t #1 at 1:15
  locale 0
  unencrypted ""
===
SELECT a FROM "oma taulu" o, [toinen taulu], kanta\asiakas, "muisti.dat" m, [Memory\x]
---
SELECT
  column "a" source=a result=a
    = a
  joins
  table oma taulu as o #1 at 1:15
  table toinen taulu as toinen taulu #2 at 1:30
  table asiakas as asiakas #3 db=kanta at 1:46
  table muisti as m #4 at 1:61
  table x as x #5 db=Memory at 1:77
===
SELECT @@IDENTITY;
---
SELECT
  identity
===
SELECT a FROM t; this is never read 'unterminated
---
SELECT
  column "a" source=a result=a
    = a
  table t as t #1 at 1:15
===
SELECT a
  FROM t
 WHERE b BETWEEN 1 AND 5
---
SELECT
  column "a" source=a result=a
    = a
  where (BETWEEN b 1 5)
  table t as t #1 at 2:8
===
SELECT a FROM t a, t b
---
SELECT
  column "a" source=a result=a
    = a
  joins
  table t as a #1 at 1:15
  table t as b #2 at 1:20
===
# --- INSERT, UPDATE, DELETE -------------------------------------------------
INSERT INTO t x SELECT a FROM u
---
INSERT
  table t as x #1 at 1:13
  set "*" field=*
  sub-query "SELECT a FROM u"
    SELECT
      kind insert-select
      column "a" source=a result=a
        = a
      table u as u #1 at 1:31
===
DELETE FROM t x JOINOPTIMIZECOSTS
---
DELETE
  joinoptimizecosts
  table t as x #1 at 0:0
===
INSERT INTO t VALUES (1, 'a', NULL)
---
INSERT
  table t as t #1 at 1:13
  set "*" field=*
  value "1" = 1
  value "'a'" = 'a'
  value "NULL" = NULL
===
INSERT INTO t x EXCLUSIVE (a, x.b) VALUES (?, ? + 1) COMMIT INTERVAL 100 FLUSH
---
INSERT
  table t as x #1 exclusive at 1:13
  set "a" field=a
  set "x.b" table=x field=b
  value "?" = ?
  value "? + 1" = (+ ? 1)
  commit interval 100
  commit interval given
  flush
===
INSERT INTO t SELECT a, b FROM u COMMIT FLUSH
---
INSERT
  table t as t #1 at 1:13
  set "*" field=*
  flush
  sub-query "SELECT a, b FROM u"
    SELECT
      kind insert-select
      column "a" source=a result=a
        = a
      column "b" source=b result=b
        = b
      table u as u #1 at 1:32
===
INSERT INTO t (SELECT a FROM u)
---
INSERT
  table t as t #1 at 1:13
  set "*" field=*
  sub-query "SELECT a FROM u"
    SELECT
      kind insert-select
      column "a" source=a result=a
        = a
      table u as u #1 at 1:30
===
UPDATE t SET a = 1, t.b = b + ? WHERE k = 5 COMMIT INTERVAL 10
---
UPDATE
  where (= k 5)
  table t as t #1 at 1:8
  set "a" field=a
  set "t.b" table=t field=b
  value "1" = 1
  value "b + ?" = (+ b ?)
  commit interval 10
  commit interval given
===
UPDATE t x EXCLUSIVE SET a = u.a FROM t x, u WHERE x.k = u.k NOJOINOPTIMIZE
---
UPDATE
  where (= x.k u.k)
  nojoinoptimize
  joins
  table t as x #1 exclusive at 1:8
  table u as u #2 at 1:44
  set "a" field=a
  value "u.a" = u.a
===
UPDATE t SET a = 1 FROM t AS t JOIN u ON t.k = u.k JOINOPTIMIZECOSTS
---
UPDATE
  joinoptimizecosts
  joins
  table t as t #1 at 1:8
  table u as u #2 at 1:37
  join inner u on (= t.k u.k)
  set "a" field=a
  value "1" = 1
===
DELETE FROM t WHERE a < 0
---
DELETE
  where (< a 0)
  table t as t #1 at 0:0
===
DELETE FROM t x, u WHERE x.k = u.k COMMIT INTERVAL 5 NOJOINOPTIMIZE
---
DELETE
  where (= x.k u.k)
  nojoinoptimize
  joins
  table t as x #1 at 0:0
  table u as u #2 at 0:0
  commit interval 5
  commit interval given
===
DELETE FROM t JOINOPTIMIZECOSTS
---
DELETE
  table t as JOINOPTIMIZECOSTS #1 at 0:0
===
# --- CREATE TABLE and CREATE INDEX ------------------------------------------
CREATE TABLE IF NOT EXISTS asiakas (id AUTOINC PRIMARY KEY, nimi VARCHAR(40) DESCRIPTION 'Nimi' NOT NULL DEFAULT 'x' CHARCASE UPPER COMPRESS 6, saldo DECIMAL(12, 2) NULLABLE MIN -5 MAXIMUM +1000.5, koodi CHAR(3) UNIQUE, avain GUID, kuva GRAPHIC, muistio MEMO, tavut BYTES(16), vtavut VARBINARY(8), pvm DATE DEFAULT CURRENT_DATE, aika TIME, leima TIMESTAMP, ok BOOLEAN DEFAULT TRUE, pieni SMALLINT, sana WORD, iso LARGEINT, luku FLOAT(10, 2), raha MONEY, laaja WIDECHAR(10), tunnus INTEGER IDENTITY)
---
CREATE TABLE
  if not exists
  target "asiakas"
  field "id" name=id type=6/29
  field "nimi" name=nimi type=1/0 size=40
    description "Nimi"
    not null
    default "x"
    charcase upper
    compress 6
  field "saldo" name=saldo type=8/0 decimals=2
    nullable
    min "-5"
    max "+1000.5"
  field "koodi" name=koodi type=1/31 size=3
  field "avain" name=avain type=1/50 size=38
  field "kuva" name=kuva type=3/26
  field "muistio" name=muistio type=3/22
  field "tavut" name=tavut type=9/0 size=16
  field "vtavut" name=vtavut type=15/0 size=8
  field "pvm" name=pvm type=2/0
    default "CURRENT_DATE"
  field "aika" name=aika type=10/0
  field "leima" name=leima type=11/0
  field "ok" name=ok type=4/0
    default "TRUE"
  field "pieni" name=pieni type=5/0
  field "sana" name=sana type=12/0
  field "iso" name=iso type=18/0
  field "luku" name=luku type=7/0
  field "raha" name=raha type=7/21
  field "laaja" name=laaja type=1/32 size=10
  field "tunnus" name=tunnus type=6/29
  index (primary) at 1:48
    on "id" field=id
  index koodi unique at 1:213
    on "koodi" field=koodi
===
CREATE TABLE t (a INTEGER, b INTEGER, CONSTRAINT pk NOCASE PRIMARY KEY (a DESC, b ASCENDING) COMPRESS FULL NOKEYSTATS)
---
CREATE TABLE
  target "t"
  field "a" name=a type=6/0
  field "b" name=b type=6/0
  index (primary) nocase compress=full nokeystats at 1:39
    on "a DESC" field=a desc
    on "b ASCENDING" field=b
===
CREATE TABLE t (id AUTOINC, name VARCHAR(40) NOT NULL DESCRIPTION 'x')
---
CREATE TABLE
  target "t"
  field "id" name=id type=6/29
  field "name" name=name type=1/0 size=40
    not null
  description "x"
===
CREATE TABLE t (a INTEGER INDEX PAGE SIZE 8192)
---
CREATE TABLE
  target "t"
  field "a" name=a type=6/0
  index page size 8192
===
CREATE TABLE t (a VARCHAR(20), TEXT INDEX (a) STOP WORDS 'ja tai' SPACE CHARS ' -' INCLUDE CHARS 'abc' || 'd' DESCRIPTION 'Taulu' INDEX PAGE SIZE 1024 BLOB BLOCK SIZE 2048 LOCALE CODE 0 ENCRYPTED WITH 'k' USER MINOR VERSION 2 USER MAJOR VERSION 3 LAST AUTOINC 99)
---
CREATE TABLE
  target "t"
  field "a" name=a type=1/0 size=20
  text index (primary) at 0:0
    on "a" field=a
  stop words "ja" "tai"
  space chars " -"
  include chars "abcd"
  description "Taulu"
  index page size 1024
  blob block size 2048
  locale 0
  encrypted "k"
  user major version 3
  user minor version 2
  last autoinc 99
  changes
===
CREATE TABLE t (a INTEGER, TEXT INDEX ())
---
CREATE TABLE
  target "t"
  field "a" name=a type=6/0
  text index (primary) at 0:0
===
CREATE UNIQUE NOCASE INDEX ix ON t (a DESC, b)
---
CREATE INDEX
  create unique
  target "t"
  index ix unique nocase at 0:0
    on "a DESC" field=a desc
    on "b" field=b
===
CREATE INDEX IF NOT EXISTS ix ON kanta\t (a) COMPRESS DUPBYTE NOKEYSTATS;
---
CREATE INDEX
  if not exists
  target "kanta\t"
  index ix compress=dupbyte nokeystats at 0:0
    on "a" field=a
===
CREATE NOCASE INDEX ix ON t (a)
---
CREATE INDEX
  create nocase
  target "t"
  index ix nocase at 0:0
    on "a" field=a
===
CREATE INDEX UNIQUE INDEX ix ON t (a)
---
CREATE INDEX
  target "t"
  index ix unique at 0:0
    on "a" field=a
===
# --- ALTER TABLE ------------------------------------------------------------
ALTER TABLE t ADD b INTEGER AT 2, DROP c, REDEFINE d e VARCHAR(10) NOT NULL
---
ALTER TABLE
  target "t"
  field "b" name=b add type=6/0 at=2
  field "c" name=c drop
  field "d" name=d redefine new=e type=1/0 size=10
    not null
===
ALTER TABLE IF EXISTS t ADD COLUMN IF NOT EXISTS b INTEGER, REDEFINE COLUMN IF EXISTS c NOT NULL, DROP COLUMN IF EXISTS d INTEGER NOBACKUP
---
ALTER TABLE
  if exists
  target "t"
  field "b" name=b add if-not-exists type=6/0
  field "c" name=c redefine if-exists
    not null
  field "d" name=d drop if-exists type=6/0
  nobackup
===
ALTER TABLE t REDEFINE d UNIQUE
---
ALTER TABLE
  target "t"
  field "d" name=d redefine new=UNIQUE
===
ALTER TABLE t REDEFINE d INTEGER e VARCHAR(5) AT 1 DESCRIPTION 'uusi'
---
ALTER TABLE
  target "t"
  field "d" name=d redefine new=e type=1/0 size=5 at=1
    description "uusi"
===
ALTER TABLE t ADD b INTEGER, NOBACKUP
---
ALTER TABLE
  target "t"
  field "b" name=b add type=6/0
  nobackup
===
ALTER TABLE t DESCRIPTION 'x'
---
ALTER TABLE
  target "t"
  description "x"
===
ALTER TABLE t DROP PRIMARY KEY, DROP CONSTRAINT pk PRIMARY KEY, ADD CONSTRAINT pk UNIQUE PRIMARY KEY (a), REDEFINE PRIMARY KEY (b) COMPRESS TRAILBYTE LAST AUTOINC 7
---
ALTER TABLE
  target "t"
  index (primary) drop at 1:20
  index (primary) drop at 1:38
  index (primary) unique add at 1:69
    on "a" field=a
  index (primary) redefine compress=trailbyte at 1:116
    on "b" field=b
  last autoinc 7
  changes
===
# --- Maintenance statements -------------------------------------------------
EMPTY TABLE IF EXISTS t
---
EMPTY TABLE
  if exists
  target "t"
===
OPTIMIZE TABLE t ON ix NOBACKUP
---
OPTIMIZE TABLE
  target "t"
  index "ix"
  nobackup
===
OPTIMIZE TABLE t
---
OPTIMIZE TABLE
  target "t"
===
EXPORT TABLE IF EXISTS t EXCLUSIVE TO "/tmp/vienti.csv" DELIMITER ';' WITH HEADERS COLUMNS (a, [b c]) DATE 'dd.mm.yyyy' TIME 'hh:mm' DECIMAL ','
---
EXPORT TABLE
  if exists
  target "t"
  exclusive
  file "/tmp/vienti.csv"
  delimiter ";"
  with headers
  columns "a" "b c"
  date format "dd.mm.yyyy"
  time format "hh:mm"
  decimal ","
===
IMPORT TABLE t FROM [tuonti.txt]
---
IMPORT TABLE
  target "t"
  file "tuonti.txt"
  delimiter ","
===
IMPORT TABLE t FROM f DELIMITER ''
---
IMPORT TABLE
  target "t"
  file "f"
  delimiter #0
===
VERIFY TABLE t
---
VERIFY TABLE
  target "t"
===
REPAIR TABLE IF EXISTS t FORCEINDEXREBUILD
---
REPAIR TABLE
  if exists
  target "t"
  forceindexrebuild
===
UPGRADE TABLE t
---
UPGRADE TABLE
  target "t"
===
DROP TABLE IF EXISTS t
---
DROP TABLE
  if exists
  target "t"
===
RENAME TABLE t TO u
---
RENAME TABLE
  target "t"
  new name "u"
===
DROP INDEX t.ix
---
DROP INDEX
  target "t"
  index "ix"
===
DROP INDEX IF EXISTS t
---
DROP INDEX
  if exists
  target "t"
===
# --- Transactions -------------------------------------------------------------
START TRANSACTION WITH a, b
---
START TRANSACTION
  transaction tables a b
===
START TRANSACTION
---
START TRANSACTION
===
ROLLBACK WORK
---
ROLLBACK
===
COMMIT WORK FLUSH
---
COMMIT
  flush
===
COMMIT
---
COMMIT
===
