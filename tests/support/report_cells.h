// An xlsx report as a spreadsheet program reads it, for comparing reports:
// python3-openpyxl loads the workbook and lists every non-empty cell with its
// value, fill colour and left border style, then the merged ranges.
//
//     QCOMPARE(QString::fromUtf8(xlsxCells(made)), QString::fromUtf8(xlsxCells(expected)));
#pragma once

#include <QByteArray>
#include <QString>

// The listing; on a failure of Python or openpyxl a line saying so, which
// never matches a real listing.
QByteArray xlsxCells(const QString &path);
