// A spreadsheet document written with libxlsxwriter: one sheet, text cells
// with formats (border, font colour, background), merged ranges, column
// formats and widths. Rows are streamed to disk as they are written
// (constant-memory mode), so rows must be written top to bottom, and a row,
// once left, cannot be written again; the archive report writes that way.
#pragma once

#include <QHash>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class XlsxDocument
{
public:
    struct Format
    {
        int border = 7;               // libxlsxwriter's border style 7 (hair line)
        quint32 font = 0x000000;        // RGB
        quint32 background = 0xFFFFFF;  // RGB
    };

    // Starts a document that save() writes to `fileName`.
    explicit XlsxDocument(const QString &fileName);
    ~XlsxDocument();
    XlsxDocument(const XlsxDocument &) = delete;
    XlsxDocument &operator=(const XlsxDocument &) = delete;

    bool isValid() const { return m_sheet != nullptr; }
    // Row and column are 1-based.
    void write(int row, int col, const QString &text, const Format &format);
    void mergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString &text,
                    const Format &format);
    void setColumnFormat(int firstCol, int lastCol, const Format &format);
    void setColumnWidth(int col, double width);
    // Writes the file; false (with errorString()) when it could not be written.
    bool save();
    QString errorString() const { return m_error; }

private:
    lxw_format *format(const Format &f);

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QHash<QString, lxw_format *> m_formats;
    QHash<int, double> m_widths;
    QHash<int, lxw_format *> m_columnFormats;
    QString m_error;
    bool m_saved = false;
};
