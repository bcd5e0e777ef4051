// An xlsx report as a spreadsheet program reads it, for comparing reports:
// python3-openpyxl loads the workbook and lists every non-empty cell with its
// value, its type ("s" text, "n" number) and number format, fill colour and
// left border style, then the merged ranges.
//
//     QCOMPARE(QString::fromUtf8(xlsxCells(made)), QString::fromUtf8(xlsxCells(expected)));
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Runs `script` with Debian's /usr/bin/python3 (the interpreter that has
// openpyxl) on `args`. True with its standard output in *output; false with
// a line saying why (its standard error) in *output when it did not run or
// did not end well within `timeoutMs`.
bool runPython(const QString &script, const QStringList &args, QByteArray *output, int timeoutMs = 120000);

// The listing; on a failure of Python or openpyxl a line saying so, which
// never matches a real listing.
QByteArray xlsxCells(const QString &path);

// The record numbers of a report, row by row: the number in the second field
// ("Лог №:") of every row that has one there, read as a spreadsheet program
// or a text reader would (txt: characters 20 to 29; CSV: Python's csv module;
// xlsx: openpyxl, every sheet in order). `sheets`, when given, receives the
// xlsx sheet names. Empty, with *error set, when Python failed.
QList<qint64> reportRecordNumbers(const QString &path, QStringList *sheets = nullptr, QString *error = nullptr);

// An xlsx report against the txt report of the same export, as a
// spreadsheet shows it: each number cell's value through its number format
// ("0", "0.00", `0.00 "PPM"`: a small formatter in Python) and each text
// cell's text must read, row by row, as the txt report's line of the same
// record or channel (field ends and spaces aside); a cell holding a number
// as text ("12.50", "12.50 PPM") is an error, except "-0.00", which no
// number format shows. Returns the differences, empty when the two agree;
// `counts`, when given, receives "records R table T numbers N texts X".
QStringList xlsxAgainstText(const QString &xlsx, const QString &txt, QString *counts = nullptr);
