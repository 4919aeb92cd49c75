# Statements that fail, each followed by the exact engine message.
# --- Statement dispatch -----------------------------------------------------
FETCH a FROM t
---
SQL parsing error - Expected SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, DROP, RENAME, EMPTY, OPTIMIZE, EXPORT, IMPORT, VERIFY, REPAIR, UPGRADE, START, ROLLBACK, or COMMIT but instead found FETCH in SQL statement at line 1, column 1
===

---
SQL parsing error - Missing SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, DROP, RENAME, EMPTY, OPTIMIZE, EXPORT, IMPORT, VERIFY, REPAIR, UPGRADE, START, ROLLBACK, or COMMIT in SQL statement at line 1, column 1
===
(INSERT INTO t VALUES (1))
---
SQL parsing error - Expected SELECT but instead found INSERT in SQL statement at line 1, column 2
===
CREATE VIEW v
---
SQL parsing error - Expected TABLE, INDEX, UNIQUE, or NOCASE but instead found VIEW in SQL statement at line 1, column 8
===
DROP DATABASE d
---
SQL parsing error - Expected TABLE or INDEX but instead found DATABASE in SQL statement at line 1, column 6
===
START WORK
---
SQL parsing error - Expected TRANSACTION but instead found WORK in SQL statement at line 1, column 7
===
ALTER t ADD a INTEGER
---
SQL parsing error - Expected TABLE but instead found t in SQL statement at line 1, column 7
===
SELECT a FROM t, "oma taulu" WHERE
---
SQL parsing error - Missing expression in SELECT SQL statement at line 1, column 35
===
SELECT a FROM t x
 WHERE a = 1
 ORDER BY a = 1
---
SQL parsing error - Expected end of statement but instead found = in SELECT SQL statement at line 3, column 13
===
# --- SELECT -----------------------------------------------------------------
SELECT a FROM t x, u x
---
SQL parsing error - Duplicate table or table correlation name x in SELECT SQL statement at line 1, column 15
===
SELECT a FROM t, t
---
SQL parsing error - Duplicate table or table correlation name t in SELECT SQL statement at line 1, column 15
===
SELECT a FROM t RANGE
---
SQL parsing error - Expected end of statement but instead found RANGE in SELECT SQL statement at line 1, column 17
===
SELECT a FROM a FULL OUTER JOIN b ON a.k = b.k
---
SQL parsing error - Expected end of statement but instead found OUTER in SELECT SQL statement at line 1, column 22
===
SELECT a FROM a LEFT OUTER JOIN b ON a.k = b.k FULL JOIN c ON b.k = c.k
---
SQL parsing error - Invalid expression FULL found  in SELECT SQL statement at line 1, column 48
===
SELECT a FROM (a)
---
SQL parsing error - Expected end of statement but instead found ) in SELECT SQL statement at line 1, column 17
===
SELECT a FROM ((a JOIN b ON a.k = b.k)
---
SQL parsing error - Missing ) in SELECT SQL statement at line 1, column 39
===
SELECT a FROM t NOJOINOPTIMIZE TOP 10
---
SQL parsing error - Expected end of statement but instead found TOP in SELECT SQL statement at line 1, column 32
===
SELECT a FROM t TOP
---
SQL parsing error - Missing Integer in SELECT SQL statement at line 1, column 20
===
SELECT a FROM t ORDER BY a UNION SELECT a FROM u
---
SQL parsing error - Expected end of statement but instead found UNION in SELECT SQL statement at line 1, column 28
===
SELECT @@IDENTITY FROM t
---
SQL parsing error - Expected end of statement but instead found FROM in SELECT SQL statement at line 1, column 19
===
SELECT @IDENTITY
---
SQL parsing error - Expected @ but instead found IDENTITY in SELECT SQL statement at line 1, column 9
===
SELECT a FROM t WHERE a IN (SELECT b INTO x FROM u)
---
SQL parsing error - Invalid expression INTO found  in SELECT SQL statement at line 1, column 38
===
SELECT a FROM t UNION DELETE FROM u
---
SQL parsing error - Expected SELECT but instead found DELETE in SELECT SQL statement at line 1, column 23
===
SELECT ? FROM t
---
SQL parsing error - Invalid expression ? found  in SELECT SQL statement at line 1, column 8
===
SELECT a FROM t WHERE a IN (SELECT b FROM u
---
SQL parsing error - Missing ) in SELECT SQL statement at line 1, column 44
===
SELECT a FROM t HAVING b IN (SELECT c FROM u)
---
SQL parsing error - Invalid expression SELECT found  in SELECT SQL statement at line 1, column 30
===
SELECT a FROM t AS
---
SQL parsing error - Missing table correlation name in SELECT SQL statement at line 1, column 19
===
SELECT a FROM t INNER u ON t.k = u.k
---
SQL parsing error - Expected JOIN but instead found u in SELECT SQL statement at line 1, column 23
===
SELECT a FROM t LEFT OUTER u ON t.k = u.k
---
SQL parsing error - Expected JOIN but instead found u in SELECT SQL statement at line 1, column 28
===
SELECT a FROM t JOIN u WHERE t.k = u.k
---
SQL parsing error - Expected ON but instead found t in SELECT SQL statement at line 1, column 30
===
SELECT a AS 'x' FROM t
---
SQL parsing error - Expected column name but instead found 'x' in SELECT SQL statement at line 1, column 13
===
SELECT a FROM t ORDER BY 'x'
---
SQL parsing error - Expected NULL, SmallInt, Word, AutoInc, Integer, or LargeInt expression but instead found 'x' in SELECT SQL statement at line 1, column 26
===
SELECT a FROM t ORDER BY a + 1
---
SQL parsing error - Expected end of statement but instead found + in SELECT SQL statement at line 1, column 28
===
SELECT a FROM t GROUP a
---
SQL parsing error - Expected BY but instead found a in SELECT SQL statement at line 1, column 23
===
SELECT SUM(SUM(a)) FROM t
---
SQL parsing error - Invalid nesting of aggregate functions in SELECT SQL statement at line 1, column 8
===
SELECT SUM(a) + b FROM t
---
SQL parsing error - Invalid use of non-aggregated column in expression in SELECT SQL statement at line 1, column 17
===
SELECT LIST(a, b) FROM t
---
SQL parsing error - Expected constant value but instead found b in SELECT SQL statement at line 1, column 16
===
SELECT a FROM t LOCALE CODE 99999999
---
SQL parsing error - Expected locale code but instead found 99999999 in SELECT SQL statement at line 1, column 29
===
SELECT a FROM t LOCALE Klingon
---
SQL parsing error - Expected locale constant but instead found Klingon in SELECT SQL statement at line 1, column 24
===
SELECT a FROM t ENCRYPTED 'x'
---
SQL parsing error - Expected WITH but instead found 'x' in SELECT SQL statement at line 1, column 27
===
SELECT a FROM t ENCRYPTED WITH x
---
SQL parsing error - Expected String but instead found x in SELECT SQL statement at line 1, column 32
===
SELECT a FROM t WHERE 'unterminated
---
SQL parsing error - Expected ' but instead found 'unterminate in SELECT SQL statement at line 1, column 23
===
SELECT a FROM muisti.dat
---
SQL parsing error - Expected end of statement but instead found . in SELECT SQL statement at line 1, column 21
===
SELECT a FROM kanta\
---
SQL parsing error - Missing table name in SELECT SQL statement at line 1, column 21
===
# --- INSERT, UPDATE, DELETE -------------------------------------------------
INSERT t VALUES (1)
---
SQL parsing error - Expected INTO but instead found t in INSERT SQL statement at line 1, column 8
===
INSERT INTO t DEFAULT VALUES
---
SQL parsing error - Expected VALUES or SELECT but instead found DEFAULT in INSERT SQL statement at line 1, column 15
===
INSERT INTO t (a, b VALUES (1, 2)
---
SQL parsing error - Expected ) but instead found VALUES in INSERT SQL statement at line 1, column 21
===
INSERT INTO t (a + 1) VALUES (1)
---
SQL parsing error - Expected ) but instead found + in INSERT SQL statement at line 1, column 18
===
INSERT INTO t VALUES (1, 2
---
SQL parsing error - Missing ) in INSERT SQL statement at line 1, column 27
===
INSERT INTO t VALUES (a IN (SELECT b FROM u))
---
SQL parsing error - Invalid expression SELECT found  in INSERT SQL statement at line 1, column 29
===
INSERT INTO t (SELECT a FROM u
---
SQL parsing error - Missing ) in SELECT SQL statement at line 1, column 31
===
INSERT INTO t AS VALUES (1)
---
SQL parsing error - Expected column name but instead found 1 in INSERT SQL statement at line 1, column 26
===
UPDATE t SET a = 1 FROM u
---
SQL parsing error - Expected UPDATE table name but instead found u in UPDATE SQL statement at line 1, column 25
===
UPDATE t x SET a = 1 FROM t y
---
SQL parsing error - Expected UPDATE table correlation name but instead found y in UPDATE SQL statement at line 1, column 29
===
UPDATE t SET a = (SELECT b FROM u)
---
SQL parsing error - Expected ) but instead found b in UPDATE SQL statement at line 1, column 26
===
UPDATE t SET a = 1 COMMIT FLUSH INTERVAL 100
---
SQL parsing error - Expected end of statement but instead found INTERVAL in UPDATE SQL statement at line 1, column 33
===
UPDATE t SET a = 1 COMMIT
---
SQL parsing error - Missing INTERVAL and/or FLUSH in UPDATE SQL statement at line 1, column 26
===
UPDATE t SET a 1
---
SQL parsing error - Expected = but instead found 1 in UPDATE SQL statement at line 1, column 16
===
UPDATE t a = 1
---
SQL parsing error - Expected SET but instead found = in UPDATE SQL statement at line 1, column 12
===
UPDATE SET a = 1
---
SQL parsing error - Expected SET but instead found = in UPDATE SQL statement at line 1, column 14
===
UPDATE t SET a = 1 COMMIT INTERVAL x
---
SQL parsing error - Expected Integer but instead found x in UPDATE SQL statement at line 1, column 36
===
DELETE t
---
SQL parsing error - Expected FROM but instead found t in DELETE SQL statement at line 1, column 8
===
DELETE FROM t, t
---
SQL parsing error - Duplicate table or table correlation name t in DELETE SQL statement at line 0, column 0
===
DELETE FROM t x JOINOPTIMIZECOSTS NOJOINOPTIMIZE
---
SQL parsing error - Expected end of statement but instead found NOJOINOPTIMIZE in DELETE SQL statement at line 1, column 35
===
# --- CREATE TABLE and CREATE INDEX ------------------------------------------
CREATE TABLE t (a INTEGER DEFAULT abc)
---
SQL parsing error - Expected default expression but instead found abc in CREATE TABLE SQL statement at line 1, column 35
===
CREATE TABLE t (a INTEGER MIN x)
---
SQL parsing error - Expected minimum expression but instead found x in CREATE TABLE SQL statement at line 1, column 31
===
CREATE TABLE t (a INTEGER MAX *)
---
SQL parsing error - Expected maximum expression but instead found * in CREATE TABLE SQL statement at line 1, column 31
===
CREATE TABLE t (a VARCHAR(0))
---
SQL parsing error - Length argument must be greater than 0 and less than or equal to 512 in CREATE TABLE SQL statement at line 1, column 17
===
CREATE TABLE t (a VARCHAR(513))
---
SQL parsing error - Length argument must be greater than 0 and less than or equal to 512 in CREATE TABLE SQL statement at line 1, column 17
===
CREATE TABLE t (a WIDECHAR(257))
---
SQL parsing error - Length argument must be greater than 0 and less than or equal to 512 in CREATE TABLE SQL statement at line 1, column 17
===
CREATE TABLE t (a DECIMAL(10,5))
---
SQL parsing error - Scale argument must be an integer less than or equal to 4 but greater than or equal to 0 in CREATE TABLE SQL statement at line 1, column 30
===
CREATE TABLE t (a TEXT)
---
SQL parsing error - Expected SQL data type but instead found TEXT in CREATE TABLE SQL statement at line 1, column 19
===
CREATE TABLE t (a INTEGER) INDEX PAGE SIZE 8192
---
SQL parsing error - Expected end of statement but instead found INDEX in CREATE TABLE SQL statement at line 1, column 28
===
CREATE TABLE t (a INTEGER, INDEX PAGE SIZE 8192)
---
SQL parsing error - Expected SQL data type but instead found PAGE in CREATE TABLE SQL statement at line 1, column 34
===
CREATE TABLE t (a INTEGER CHARCASE MIXED)
---
SQL parsing error - Expected UPPER, LOWER, or NOCHANGE but instead found MIXED in CREATE TABLE SQL statement at line 1, column 36
===
CREATE TABLE t (a INTEGER COMPRESS 'x')
---
SQL parsing error - Expected Integer but instead found 'x' in CREATE TABLE SQL statement at line 1, column 36
===
CREATE TABLE t (a INTEGER NOT)
---
SQL parsing error - Expected NULL but instead found ) in CREATE TABLE SQL statement at line 1, column 30
===
CREATE TABLE t (a INTEGER PRIMARY)
---
SQL parsing error - Expected KEY but instead found ) in CREATE TABLE SQL statement at line 1, column 34
===
CREATE TABLE t (a INTEGER, PRIMARY (a))
---
SQL parsing error - Expected KEY but instead found ( in CREATE TABLE SQL statement at line 1, column 36
===
CREATE TABLE t (a INTEGER, UNIQUE KEY (a))
---
SQL parsing error - Expected PRIMARY but instead found KEY in CREATE TABLE SQL statement at line 1, column 35
===
CREATE TABLE t (a INTEGER, PRIMARY KEY (a) COMPRESS SOME)
---
SQL parsing error - Expected FULL, DUPBYTE, TRAILBYTE, or NONE but instead found SOME in CREATE TABLE SQL statement at line 1, column 53
===
CREATE TABLE t (a INTEGER, PRIMARY KEY (a + 1))
---
SQL parsing error - Expected ) but instead found + in CREATE TABLE SQL statement at line 1, column 43
===
CREATE TABLE t ('a' INTEGER)
---
SQL parsing error - Expected column name but instead found 'a' in CREATE TABLE SQL statement at line 1, column 17
===
CREATE TABLE t (a INTEGER
---
SQL parsing error - Missing ) in CREATE TABLE SQL statement at line 1, column 26
===
CREATE TABLE t a INTEGER
---
SQL parsing error - Expected ( but instead found a in CREATE TABLE SQL statement at line 1, column 16
===
CREATE TABLE t (a INTEGER, TEXT (a))
---
SQL parsing error - Expected INDEX but instead found ( in CREATE TABLE SQL statement at line 1, column 33
===
CREATE TABLE t (a INTEGER, TEXT INDEX (a) STOP 'x')
---
SQL parsing error - Expected WORDS but instead found 'x' in CREATE TABLE SQL statement at line 1, column 48
===
CREATE TABLE t (a INTEGER, TEXT INDEX (a) STOP WORDS 5)
---
SQL parsing error - Expected NULL, FixedChar, GUID, or String expression but instead found 5 in CREATE TABLE SQL statement at line 1, column 54
===
CREATE TABLE t (a INTEGER, TEXT INDEX (a) SPACE CHARS b)
---
SQL parsing error - Expected constant value but instead found b in CREATE TABLE SQL statement at line 1, column 55
===
CREATE TABLE t (a INTEGER BLOB SIZE 512)
---
SQL parsing error - Expected BLOCK but instead found SIZE in CREATE TABLE SQL statement at line 1, column 32
===
CREATE TABLE t (a INTEGER, USER VERSION 1)
---
SQL parsing error - Expected MAJOR or MINOR but instead found VERSION in CREATE TABLE SQL statement at line 1, column 33
===
CREATE TABLE t (a INTEGER LAST AUTOINC x)
---
SQL parsing error - Expected Integer but instead found x in CREATE TABLE SQL statement at line 1, column 40
===
CREATE UNIQUE ix ON t (a)
---
SQL parsing error - Expected INDEX but instead found ix in CREATE UNIQUE SQL statement at line 1, column 15
===
CREATE INDEX ix t (a)
---
SQL parsing error - Expected ON but instead found t in CREATE INDEX SQL statement at line 1, column 17
===
CREATE INDEX 'ix' ON t (a)
---
SQL parsing error - Expected index name but instead found 'ix' in CREATE INDEX SQL statement at line 1, column 14
===
CREATE INDEX IF EXISTS ix ON t (a)
---
SQL parsing error - Expected NOT but instead found EXISTS in CREATE INDEX SQL statement at line 1, column 17
===
# --- ALTER TABLE ------------------------------------------------------------
ALTER TABLE t ADD b
---
SQL parsing error - Missing SQL data type in ALTER TABLE SQL statement at line 1, column 20
===
ALTER TABLE t ADD b INTEGER AT x
---
SQL parsing error - Expected Integer but instead found x in ALTER TABLE SQL statement at line 1, column 32
===
ALTER TABLE t ADD IF EXISTS b INTEGER
---
SQL parsing error - Expected NOT but instead found EXISTS in ALTER TABLE SQL statement at line 1, column 22
===
ALTER TABLE t REDEFINE IF NOT EXISTS b INTEGER
---
SQL parsing error - Expected EXISTS but instead found NOT in ALTER TABLE SQL statement at line 1, column 27
===
ALTER TABLE t DROP PRIMARY
---
SQL parsing error - Missing KEY in ALTER TABLE SQL statement at line 1, column 27
===
ALTER TABLE t ADD CONSTRAINT pk KEY (a)
---
SQL parsing error - Expected PRIMARY but instead found KEY in ALTER TABLE SQL statement at line 1, column 33
===
ALTER TABLE t ADD b INTEGER NOBACKUP x
---
SQL parsing error - Expected end of statement but instead found x in ALTER TABLE SQL statement at line 1, column 38
===
# --- Maintenance and transactions ---------------------------------------------
EXPORT TABLE t TO '/tmp/vienti.csv'
---
SQL parsing error - Expected file name but instead found '/tmp/vienti.csv' in EXPORT TABLE SQL statement at line 1, column 19
===
EXPORT TABLE t TO f WITH HEADERS DELIMITER ';'
---
SQL parsing error - Expected end of statement but instead found DELIMITER in EXPORT TABLE SQL statement at line 1, column 34
===
EXPORT TABLE t f
---
SQL parsing error - Expected TO but instead found f in EXPORT TABLE SQL statement at line 1, column 16
===
EXPORT TABLE t TO f DELIMITER 5
---
SQL parsing error - Expected NULL, FixedChar, GUID, or String expression but instead found 5 in EXPORT TABLE SQL statement at line 1, column 31
===
EXPORT TABLE t TO f DELIMITER x
---
SQL parsing error - Expected constant value but instead found x in EXPORT TABLE SQL statement at line 1, column 31
===
EXPORT TABLE t TO f WITH COLUMNS (a)
---
SQL parsing error - Expected HEADERS but instead found COLUMNS in EXPORT TABLE SQL statement at line 1, column 26
===
EXPORT TABLE t TO f COLUMNS (a, 'b')
---
SQL parsing error - Expected column name but instead found 'b' in EXPORT TABLE SQL statement at line 1, column 33
===
IMPORT TABLE t TO f
---
SQL parsing error - Expected FROM but instead found TO in IMPORT TABLE SQL statement at line 1, column 16
===
IMPORT TABLE t FROM f DATE dd
---
SQL parsing error - Expected date format string but instead found dd in IMPORT TABLE SQL statement at line 1, column 28
===
IMPORT TABLE t FROM f TIME 5
---
SQL parsing error - Expected time format string but instead found 5 in IMPORT TABLE SQL statement at line 1, column 28
===
IMPORT TABLE t FROM f DECIMAL 1.5
---
SQL parsing error - Expected NULL, FixedChar, GUID, or String expression but instead found 1.5 in IMPORT TABLE SQL statement at line 1, column 31
===
OPTIMIZE TABLE t ON
---
SQL parsing error - Missing index name in OPTIMIZE TABLE SQL statement at line 1, column 20
===
OPTIMIZE TABLE t ON 'ix'
---
SQL parsing error - Expected index name but instead found 'ix' in OPTIMIZE TABLE SQL statement at line 1, column 21
===
REPAIR TABLE t FORCE
---
SQL parsing error - Expected end of statement but instead found FORCE in REPAIR TABLE SQL statement at line 1, column 16
===
RENAME TABLE t u
---
SQL parsing error - Expected TO but instead found u in RENAME TABLE SQL statement at line 1, column 16
===
RENAME TABLE t TO 'u'
---
SQL parsing error - Expected table name but instead found 'u' in RENAME TABLE SQL statement at line 1, column 19
===
DROP INDEX t.
---
SQL parsing error - Missing index name in DROP INDEX SQL statement at line 1, column 14
===
EMPTY TABLE IF t
---
SQL parsing error - Expected EXISTS but instead found t in EMPTY TABLE SQL statement at line 1, column 16
===
VERIFY TABLE
---
SQL parsing error - Missing table name in VERIFY TABLE SQL statement at line 1, column 13
===
COMMIT INTERVAL 10
---
SQL parsing error - Expected end of statement but instead found INTERVAL in COMMIT SQL statement at line 1, column 8
===
ROLLBACK TRANSACTION
---
SQL parsing error - Expected end of statement but instead found TRANSACTION in ROLLBACK SQL statement at line 1, column 10
===
START TRANSACTION WITH a,
---
SQL parsing error - Missing table name in START TRANSACTION SQL statement at line 1, column 26
===
