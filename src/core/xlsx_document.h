// A spreadsheet document written with libxlsxwriter: sheets of text and
// number cells with formats (border, font colour, background, number
// format), merged ranges, column formats and widths. Rows are streamed to disk as they are written
// (constant-memory mode), so rows must be written top to bottom, and a row,
// once left, cannot be written again; the archive report writes that way.
//
// A sheet holds at most kMaxRows rows; a writer with more starts a further
// sheet (addSheet) and goes on there. Every call says whether the library
// took what was asked: a refused cell is never a silent gap.
#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class XlsxDocument
{
public:
    // Rows of one sheet, and characters of one cell, in the file format.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCellText = 32767;

    struct Format
    {
        int border = 7;               // libxlsxwriter's border style 7 (hair line)
        quint32 font = 0x000000;        // RGB
        quint32 background = 0xFFFFFF;  // RGB
        // How a number cell shows its value, in the spreadsheet's notation
        // ("0", "0.00", `0.00 "PPM"`); empty: the general format.
        QString numberFormat;

        bool operator==(const Format &o) const
        {
            return border == o.border && font == o.font && background == o.background
                   && numberFormat == o.numberFormat;
        }
    };

    // Starts a document that save() writes to `fileName`, with one sheet
    // named `sheet` (the library's default name when empty).
    explicit XlsxDocument(const QString &fileName, const QString &sheet = QString());
    ~XlsxDocument();
    XlsxDocument(const XlsxDocument &) = delete;
    XlsxDocument &operator=(const XlsxDocument &) = delete;

    bool isValid() const { return m_sheet != nullptr; }
    // Adds a sheet after the others; the calls below write to it from now on.
    bool addSheet(const QString &name);
    // Row and column are 1-based. Each returns false, with errorString(),
    // when the library refused (a row past kMaxRows, a text too long for a
    // cell, ...); the first error is kept.
    bool write(int row, int col, const QString &text, const Format &format);
    // A number cell: the spreadsheet sums and charts it, and shows it
    // through the format's number format.
    bool writeNumber(int row, int col, double value, const Format &format);
    bool mergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString &text,
                    const Format &format);
    bool setColumnFormat(int firstCol, int lastCol, const Format &format);
    bool setColumnWidth(int col, double width);
    // Writes the file; false (with errorString()) when it could not be
    // written.
    bool save();
    QString errorString() const { return m_error; }

private:
    lxw_format *format(const Format &f);
    bool fail(const QString &what, int error);
    bool failAt(int row, int col, int error);

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    // Formats made so far; a row asks for the same few over and over, the
    // last one found is tried first.
    QVector<QPair<Format, lxw_format *>> m_formats;
    int m_lastFormat = -1;
    QHash<int, double> m_widths;
    QHash<int, lxw_format *> m_columnFormats;
    QString m_error;
    bool m_saved = false;
};
