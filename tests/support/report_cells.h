// An xlsx report as a spreadsheet program reads it, for comparing reports:
// python3-openpyxl loads the workbook and lists every non-empty cell with its
// value, fill colour and left border style, then the merged ranges.
//
//     QCOMPARE(QString::fromUtf8(xlsxCells(made)), QString::fromUtf8(xlsxCells(expected)));
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The listing; on a failure of Python or openpyxl a line saying so, which
// never matches a real listing.
QByteArray xlsxCells(const QString &path);

// The record numbers of a report, row by row: the number in the second field
// ("Лог №:") of every row that has one there, read as a spreadsheet program
// or a text reader would (txt: characters 20 to 29; CSV: Python's csv module;
// xlsx: openpyxl, every sheet in order). `sheets`, when given, receives the
// xlsx sheet names. Empty, with *error set, when Python failed.
QList<qint64> reportRecordNumbers(const QString &path, QStringList *sheets = nullptr, QString *error = nullptr);
