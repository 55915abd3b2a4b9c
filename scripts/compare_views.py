#!/usr/bin/env python3
"""Copies a SQLite data database into a fresh database on a PostgreSQL server and compares every
view's full output on the two engines, value by value: numbers by value, everything else as text
(dates as the file's ISO text). Views with an ORDER BY of their own are compared row by row in their
order, the others as sets of rows.

  compare_views.py DATA_FILE
      over a copy of an existing data database (the file itself is only read)
  compare_views.py --admin KOVRA_ADMIN --files FILES_FOLDER [--records N]
      over a demo database that kovra-admin makes in a temporary program folder, with operations
      and masters added for the cases the demo does not reach (unknown and missing codes, missing
      values that order first); kovra-admin's statistics then fill the work tables (the risk
      index of every one of those operations on the server: compare_outputs.py, by surgeon)

The server is KOVRA_TEST_SERVER (our connection string; the role may create databases). The
database made here is dropped at the end. Exit status: 0 same, 1 different, 77 no server given.
"""

import argparse
import datetime
import itertools
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import uuid
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SQL = ROOT / "db" / "sql"
SERVER_SCRIPTS = [SQL / "postgresql" / "data_schema.sql", SQL / "postgresql" / "data_functions.sql",
                  SQL / "data_views.sql"]
PSQL = os.environ.get("KOVRA_PG_BIN", "/usr/lib/postgresql/15/bin") + "/psql"
SKIPPED = 77
NUMBER_TYPES = {"smallint", "integer", "bigint", "double precision", "real", "numeric"}
PLAIN_NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
BENCHMARKS = {"ORVEN": 0, "NHSN": 1, "JANIS": 2}


class Server:
    """psql against one database of the test server."""

    def __init__(self, connection_string, database=None):
        parts = dict(p.split("=", 1) for p in connection_string.split(";") if "=" in p)
        self.host, self.port, self.user = parts["SERVER"], parts.get("PORT", "5432"), parts["UID"]
        self.database = database or parts.get("DATABASE", "postgres")

    def on(self, database):
        clone = Server.__new__(Server)
        clone.__dict__.update(self.__dict__, database=database)
        return clone

    def run(self, sql=None, file=None, stdin=None, single_transaction=False):
        command = [PSQL, "--no-psqlrc", "--quiet", "--no-align", "--tuples-only", "--set=ON_ERROR_STOP=1",
                   f"--host={self.host}", f"--port={self.port}", f"--username={self.user}",
                   f"--dbname={self.database}"]
        if single_transaction:
            command.append("--single-transaction")
        command += ["--command", sql] if sql is not None else ["--file", str(file or "-")]
        done = subprocess.run(command, input=stdin, capture_output=True, text=True, encoding="utf-8")
        if done.returncode != 0:
            raise RuntimeError(f"psql failed: {done.stderr.strip()}")
        return done.stdout

    def rows(self, sql):
        """The rows of a query, null as None, every value as the server's text."""
        return [parse_copy_line(line) for line in self.run(f"COPY ({sql}) TO STDOUT").splitlines()]


def parse_copy_line(line):
    escapes = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r", "b": "\b", "f": "\f", "v": "\v"}

    def field(text):
        if text == "\\N":
            return None
        return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), text)

    return [field(text) for text in line.split("\t")]


def copy_text(value):
    if value is None:
        return "\\N"
    if isinstance(value, float):
        return {float("inf"): "Infinity", float("-inf"): "-Infinity"}.get(value, repr(value))
    text = str(value)
    for plain, escaped in (("\\", "\\\\"), ("\t", "\\t"), ("\n", "\\n"), ("\r", "\\r")):
        text = text.replace(plain, escaped)
    return text


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def column_types(server, relation):
    return server.rows(f"SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                       f"WHERE attrelid = '{relation}'::regclass AND attnum > 0 AND NOT attisdropped "
                       f"ORDER BY attnum")


def names_match(file_name, server_name):
    return file_name == server_name or (PLAIN_NAME.match(file_name) and file_name.lower() == server_name)


def copy_tables(data, server):
    """Every table's rows in one transaction, generated keys continued after the largest copied one.
    Text in a number column (the statistics' blanks and notes) becomes null, as the server keeps it."""
    script, counts, nulled = [], {}, 0
    tables = [name for (name,) in data.execute(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")]
    for table in tables:
        file_columns = [row[1] for row in data.execute(f'PRAGMA table_info("{table}")')]
        server_columns = column_types(server, table.lower())
        if len(file_columns) != len(server_columns) or not all(
                names_match(f, s[0]) for f, s in zip(file_columns, server_columns)):
            raise RuntimeError(f"{table}: columns differ: {file_columns} / {[s[0] for s in server_columns]}")
        numeric = [s[1] in NUMBER_TYPES for s in server_columns]
        quoted = ", ".join('"' + s[0] + '"' for s in server_columns)
        script.append(f"COPY {table} ({quoted}) FROM STDIN;")
        counts[table] = 0
        for row in data.execute(f'SELECT * FROM "{table}"'):
            values = []
            for value, is_numeric in zip(row, numeric):
                if is_numeric and isinstance(value, str) and not is_number(value):
                    value, nulled = None, nulled + 1
                values.append(copy_text(value))
            script.append("\t".join(values))
            counts[table] += 1
        script.append("\\.")
    for table, column in server.rows("SELECT table_name, column_name FROM information_schema.columns "
                                     "WHERE table_schema = 'public' AND is_identity = 'YES'"):
        script.append(f"SELECT setval(pg_get_serial_sequence('{table}', '{column}'), "
                      f"COALESCE((SELECT max({column}) FROM {table}), 0) + 1, false);")
    server.run(stdin="\n".join(script) + "\n", single_transaction=True)
    for table, count in counts.items():
        copied = int(server.run(f"SELECT count(*) FROM {table}"))
        if copied != count:
            raise RuntimeError(f"{table}: {count} rows in the file, {copied} on the server")
    print(f"Copied {sum(counts.values())} rows of {len(tables)} tables "
          f"({nulled} blanks and notes in number columns as null).")


def server_value(text, type_name):
    if text is None or type_name not in NUMBER_TYPES:
        return text
    return int(text) if type_name in ("smallint", "integer", "bigint") else float(text)


def sort_key(row):
    return [(0, 0) if v is None else (1, float(v)) if isinstance(v, (int, float)) else (2, v) for v in row]


def compare_rows(name, file_rows, server_rows, ordered):
    if not ordered:
        file_rows, server_rows = sorted(file_rows, key=sort_key), sorted(server_rows, key=sort_key)
    differences = [(i, f, s) for i, (f, s) in enumerate(itertools.zip_longest(file_rows, server_rows)) if f != s]
    if differences:
        print(f"DIFFERENT {name}: {len(file_rows)} rows in the file, {len(server_rows)} on the server, "
              f"{len(differences)} rows differ{'' if ordered else ' (sorted)'}; first ones:")
        for i, f, s in differences[:5]:
            print(f"  row {i}\n    file:   {f}\n    server: {s}")
    return not differences


def has_own_order(view_sql):
    """Whether the view's last ORDER BY orders the view itself rather than a subquery."""
    found = list(re.finditer(r"\bORDER\s+BY\b", view_sql, re.I))
    if not found:
        return False
    depth = 0
    for character in view_sql[found[-1].end():]:
        depth += {"(": 1, ")": -1}.get(character, 0)
        if depth < 0:
            return False
    return True


def compare_views(data, server):
    views = [(name, sql) for name, sql in data.execute(
        "SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name")]
    server_views = {name for (name,) in server.rows("SELECT viewname FROM pg_views WHERE schemaname = 'public'")}
    same = {name.lower() for name, _ in views} == server_views
    if not same:
        print(f"DIFFERENT view lists: {sorted(name.lower() for name, _ in views)} / {sorted(server_views)}")
    for name, sql in views:
        cursor = data.execute(f'SELECT * FROM "{name}"')
        file_names = [d[0] for d in cursor.description]
        file_rows = [list(row) for row in cursor]
        types = column_types(server, name.lower())
        if len(file_names) != len(types) or not all(names_match(f, s[0]) for f, s in zip(file_names, types)):
            print(f"DIFFERENT {name} columns: {file_names} / {[t[0] for t in types]}")
            same = False
            continue
        server_rows = [[server_value(v, t[1]) for v, t in zip(row, types)]
                       for row in server.rows(f"SELECT * FROM {name}")]
        ordered = has_own_order(sql)
        if compare_rows(name, file_rows, server_rows, ordered):
            print(f"same {name}: {len(file_rows)} rows{' in order' if ordered else ''}")
        else:
            same = False
    return same


def add_uncommon_rows(data_file, today):
    """Rows the demo does not make: codes without a list entry or a point, procedures without a
    master row or a T-time, the three endoscope rules, missing values in sorted columns, and
    operations of every combination of them (each with a surgeon code of its own, so that the
    statistics' work rows tell them apart)."""
    data = sqlite3.connect(data_file)
    with data:
        data.execute("INSERT INTO M_WARD (WARD_CD, WARD_NAME, WARD_FLG, WARD_ORDER) VALUES ('ZW', NULL, 1, NULL)")
        data.execute("INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, ORDER_NO, POINT, STOP_FLG) "
                     "VALUES (8, '創分類', 'Z', NULL, NULL, NULL, 0)")
        data.execute("INSERT INTO M_CODE (KBN_CD, KBN_NAME, CODE, CODE_NAME, ORDER_NO, POINT, STOP_FLG) "
                     "VALUES (111, NULL, 'Z', 'なし順', NULL, NULL, 0)")
        # Base rows: the endoscope counts always, only at 0 points, never (without a T-time).
        for kind in BENCHMARKS.values():
            for code, flag, index, t_time in (("ZQ1", 1, "", 120), ("ZQ2", 1, "0", 120), ("ZQ3", 0, None, None)):
                data.execute("INSERT INTO M_INDEX (INDEX_KIND, OPE_CD, INDEX_DETAIL, OPE_TIME, SIR_FLG, INDEX0, "
                             "INDEX1, INDEX2, INDEX3, ENDOSCOPE_FLG, ENDOSCOPE_INDEX) "
                             "VALUES (?, ?, '99', ?, 1, 1.5, 2.5, 3.5, 4.5, ?, ?)", (kind, code, t_time, flag, index))
        procedures = ["ZQ1", "ZQ2", "ZQ3", "APPY", "BILI-L", "ZZZ", ""]
        times = [None, 90, 91, 92, 119, 120, 121]
        wounds = ["", "Z", "Y", "1", "3"]
        asas = ["", "Y", "1", "3"]
        endoscopes = ["", "0", "1"]
        recent = (today - datetime.timedelta(days=3)).isoformat()
        cases = itertools.product(procedures, times, wounds, asas, endoscopes)
        for number, (procedure, minutes, wound, asa, endoscope) in enumerate(cases):
            # Every seventh without ward or patient, on a recent day and in hospital: first in the lists.
            missing = number % 7 == 0
            data.execute(
                "INSERT INTO T_OPE (PREF_CD, WARD_CD, OPE_DATE, OPE_CD, OPE_DOCTOR, OPE_TIME, WOUND_CONTAMINATION, "
                "ASA, ENDOSCOPE, SSI, INPUT_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '2024-05-06 07:08:09')",
                (None if missing else "", None if missing else "ZW", recent if number % 2 else "2024-05-06",
                 procedure, f"R{number}", minutes, wound, asa, endoscope))
        data.execute("INSERT INTO T_OPE (OPE_CD, SSI) VALUES ('APPY', 0)")


def make_demo(folder, admin, files, records):
    """A program folder with kovra-admin, its workbooks and a demo data database; the statistics of
    every benchmark over all operations."""
    program = folder / "program"
    program.mkdir()
    try:
        os.link(admin, program / "kovra-admin")
    except OSError:
        shutil.copy2(admin, program / "kovra-admin")
    shutil.copytree(files, program / "files")

    def run(*arguments):
        subprocess.run([str(program / "kovra-admin"), *arguments], check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL)

    run("init")
    run("demo", str(records), "1")
    data_file = next(program.glob("*.rivoz"))
    add_uncommon_rows(data_file, datetime.date.today())
    for benchmark in BENCHMARKS:
        run("statistics", "--benchmark", benchmark, "--mode", "index", "--from", "1900/01/01", "--to",
            "2999/12/31", "--out", str(folder / f"{benchmark}.xlsx"))
    return data_file


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("data_file", nargs="?", type=Path)
    parser.add_argument("--admin", type=Path)
    parser.add_argument("--files", type=Path)
    parser.add_argument("--records", type=int, default=3000)
    parser.add_argument("--time-zone", default="Asia/Tokyo",
                        help="the workstation's zone, for the views' today (default: %(default)s)")
    arguments = parser.parse_args()
    if (arguments.data_file is None) == (arguments.admin is None) or (arguments.admin and not arguments.files):
        parser.error("give a data file, or --admin and --files")
    connection_string = os.environ.get("KOVRA_TEST_SERVER")
    if not connection_string:
        print("KOVRA_TEST_SERVER is not set: no server to compare with (test.sh starts one).")
        return SKIPPED
    # Both engines' "today" in the same zone: SQLite's localtime is this process's, the server's
    # that of the session.
    os.environ["TZ"] = os.environ["PGTZ"] = arguments.time_zone
    time.tzset()
    os.environ["PGDATESTYLE"] = "ISO"

    server = Server(connection_string)
    database = f"kovra_compare_{uuid.uuid4().hex[:12]}"
    with tempfile.TemporaryDirectory(prefix="kovra-compare.") as folder:
        folder = Path(folder)
        if arguments.admin:
            source = make_demo(folder, arguments.admin, arguments.files, arguments.records)
        else:
            source = arguments.data_file
        data_file = folder / "data.sqlite"
        with sqlite3.connect(f"file:{source}?mode=ro", uri=True) as original, \
                sqlite3.connect(data_file) as copy:
            original.backup(copy)
        server.run(f"CREATE DATABASE {database} ENCODING 'UTF8' TEMPLATE template0")
        try:
            target = server.on(database)
            for script in SERVER_SCRIPTS:
                target.run(file=script)
            data = sqlite3.connect(data_file)
            copy_tables(data, target)
            same = compare_views(data, target)
        finally:
            server.run(f"DROP DATABASE IF EXISTS {database}")
    print("The views are the same on both engines." if same else "The engines differ.")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
