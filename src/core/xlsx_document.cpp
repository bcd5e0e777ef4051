#include "xlsx_document.h"

#include <xlsxwriter.h>

XlsxDocument::XlsxDocument(const QString &fileName)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    m_book = workbook_new_opt(fileName.toLocal8Bit().constData(), &options);
    if (m_book)
        m_sheet = workbook_add_worksheet(m_book, nullptr);
}

XlsxDocument::~XlsxDocument()
{
    if (m_book && !m_saved) {
        // Closing is the only way to release the workbook; it writes the file.
        workbook_close(m_book);
    }
}

lxw_format *XlsxDocument::format(const Format &f)
{
    const QString key = QStringLiteral("%1/%2/%3").arg(f.border).arg(f.font).arg(f.background);
    auto it = m_formats.constFind(key);
    if (it != m_formats.constEnd())
        return it.value();
    lxw_format *fmt = workbook_add_format(m_book);
    format_set_border(fmt, quint8(f.border));
    format_set_font_color(fmt, lxw_color_t(f.font & 0xFFFFFF));
    format_set_pattern(fmt, LXW_PATTERN_SOLID);
    format_set_bg_color(fmt, lxw_color_t(f.background & 0xFFFFFF));
    m_formats.insert(key, fmt);
    return fmt;
}

void XlsxDocument::write(int row, int col, const QString &text, const Format &f)
{
    if (!m_sheet || row < 1 || col < 1)
        return;
    worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), text.toUtf8().constData(),
                           format(f));
}

void XlsxDocument::mergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString &text,
                              const Format &f)
{
    if (!m_sheet)
        return;
    worksheet_merge_range(m_sheet, lxw_row_t(firstRow - 1), lxw_col_t(firstCol - 1), lxw_row_t(lastRow - 1),
                          lxw_col_t(lastCol - 1), text.toUtf8().constData(), format(f));
}

void XlsxDocument::setColumnFormat(int firstCol, int lastCol, const Format &f)
{
    if (!m_sheet)
        return;
    lxw_format *fmt = format(f);
    for (int c = firstCol; c <= lastCol; ++c) {
        m_columnFormats.insert(c, fmt);
        worksheet_set_column(m_sheet, lxw_col_t(c - 1), lxw_col_t(c - 1), m_widths.value(c, LXW_DEF_COL_WIDTH),
                             fmt);
    }
}

void XlsxDocument::setColumnWidth(int col, double width)
{
    if (!m_sheet)
        return;
    m_widths.insert(col, width);
    worksheet_set_column(m_sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width, m_columnFormats.value(col));
}

bool XlsxDocument::save()
{
    if (!m_book) {
        m_error = QStringLiteral("the document could not be started");
        return false;
    }
    m_saved = true;
    const lxw_error err = workbook_close(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
    if (err != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return true;
}
