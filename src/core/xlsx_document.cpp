/*
 * Wraps a constant-memory libxlsxwriter workbook behind 1-based calls that report every refusal.
 * Each write first maps its Format to a library format through format(), which caches formats by
 * value, then passes 0-based indices to the library. Widths and formats are remembered per column,
 * because one library call sets both. fail() keeps the first error message, and save() closes the
 * workbook, after which every write returns false.
 */
#include "xlsx_document.h"

#include <xlsxwriter.h>

// Compilation fails if the header's row limit and the library's differ.
static_assert(XlsxDocument::kMaxRows == LXW_ROW_MAX, "the row limit of the library");

namespace {

// Characters (code points) of a text as the library counts them.
int characters(const QString &text) { return text.toUcs4().size(); }

} // namespace

XlsxDocument::XlsxDocument(const QString &fileName, const QString &sheet)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    // The file name goes in the local 8-bit encoding. A null book leaves m_sheet null, so
    // isValid() is false and every write returns false.
    m_book = workbook_new_opt(fileName.toLocal8Bit().constData(), &options);
    if (!m_book) {
        m_error = QStringLiteral("the workbook could not be started");
        return;
    }
    const QByteArray name = sheet.toUtf8();
    m_sheet = workbook_add_worksheet(m_book, sheet.isEmpty() ? nullptr : name.constData());
    if (!m_sheet)
        m_error = QStringLiteral("the sheet \"%1\" could not be added").arg(sheet);
}

XlsxDocument::~XlsxDocument()
{
    // A document that was never saved is still written out here, with whatever cells it holds.
    if (m_book && !m_saved) {
        // Closing is the only way to release the workbook; it writes the file.
        workbook_close(m_book);
    }
}

bool XlsxDocument::fail(const QString &what, int error)
{
    // Only the first error is kept; later failures return false without replacing its message.
    if (m_error.isEmpty())
        m_error = what + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(lxw_error(error)));
    return false;
}

bool XlsxDocument::addSheet(const QString &name)
{
    if (!m_book)
        return false;
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, utf8.constData());
    if (!sheet) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the sheet \"%1\" could not be added").arg(name);
        return false;
    }
    m_sheet = sheet;
    // Widths and column formats belong to one sheet, so the new sheet starts without them.
    m_widths.clear();
    m_columnFormats.clear();
    return true;
}

lxw_format *XlsxDocument::format(const Format &f)
{
    // A handful of formats serve a whole report: a short list, searched
    // from the one used last.
    if (m_lastFormat >= 0 && m_formats[m_lastFormat].first == f)
        return m_formats[m_lastFormat].second;
    for (int i = 0; i < m_formats.size(); ++i) {
        if (m_formats[i].first == f) {
            m_lastFormat = i;
            return m_formats[i].second;
        }
    }
    // A library format is made only for a Format not seen before, and it stays with the workbook.
    lxw_format *fmt = workbook_add_format(m_book);
    if (!fmt)
        return nullptr;
    format_set_border(fmt, quint8(f.border));
    // Only the low 24 bits are passed, so a value such as 0xFF336699 is taken as the RGB colour
    // 0x336699.
    format_set_font_color(fmt, lxw_color_t(f.font & 0xFFFFFF));
    format_set_pattern(fmt, LXW_PATTERN_SOLID);
    format_set_bg_color(fmt, lxw_color_t(f.background & 0xFFFFFF));
    if (!f.numberFormat.isEmpty())
        format_set_num_format(fmt, f.numberFormat.toUtf8().constData());
    m_formats.append({f, fmt});
    m_lastFormat = m_formats.size() - 1;
    return fmt;
}

bool XlsxDocument::failAt(int row, int col, int error)
{
    return fail(QStringLiteral("cell %1:%2").arg(row).arg(col), error);
}

bool XlsxDocument::write(int row, int col, const QString &text, const Format &f)
{
    if (!m_sheet)
        return false;
    // 0 or a negative index would wrap to a huge unsigned library index, so it is refused first.
    // Row 1, column 1 becomes the library's 0, 0.
    if (row < 1 || col < 1)
        return failAt(row, col, LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    lxw_format *fmt = format(f);
    if (!fmt)
        return failAt(row, col, LXW_ERROR_MEMORY_MALLOC_FAILED);
    const lxw_error err = worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(col - 1),
                                                 text.toUtf8().constData(), fmt);
    return err == LXW_NO_ERROR || failAt(row, col, err);
}

bool XlsxDocument::writeNumber(int row, int col, double value, const Format &f)
{
    if (!m_sheet)
        return false;
    if (row < 1 || col < 1)
        return failAt(row, col, LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    lxw_format *fmt = format(f);
    if (!fmt)
        return failAt(row, col, LXW_ERROR_MEMORY_MALLOC_FAILED);
    const lxw_error err = worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), value, fmt);
    return err == LXW_NO_ERROR || failAt(row, col, err);
}

bool XlsxDocument::mergeCells(int firstRow, int firstCol, int lastRow, int lastCol, const QString &text,
                              const Format &f)
{
    if (!m_sheet)
        return false;
    auto failed = [&](int error) {
        return fail(QStringLiteral("cells %1:%2 to %3:%4").arg(firstRow).arg(firstCol).arg(lastRow).arg(lastCol),
                    error);
    };
    // A range must have its first cell above and left of its last cell, or equal to it.
    if (firstRow < 1 || firstCol < 1 || lastRow < firstRow || lastCol < firstCol)
        return failed(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    // The library writes the text of a merged range without saying when it
    // refuses it: a text too long for a cell is refused here.
    if (characters(text) > kMaxCellText)
        return failed(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED);
    lxw_format *fmt = format(f);
    if (!fmt)
        return failed(LXW_ERROR_MEMORY_MALLOC_FAILED);
    const lxw_error err = worksheet_merge_range(m_sheet, lxw_row_t(firstRow - 1), lxw_col_t(firstCol - 1),
                                                lxw_row_t(lastRow - 1), lxw_col_t(lastCol - 1),
                                                text.toUtf8().constData(), fmt);
    return err == LXW_NO_ERROR || failed(err);
}

bool XlsxDocument::setColumnFormat(int firstCol, int lastCol, const Format &f)
{
    if (!m_sheet)
        return false;
    lxw_format *fmt = format(f);
    if (!fmt)
        return fail(QStringLiteral("column format"), LXW_ERROR_MEMORY_MALLOC_FAILED);
    // Each column is set on its own so that it keeps the width stored for it. Columns without a
    // stored width get the library's default width.
    for (int c = firstCol; c <= lastCol; ++c) {
        if (c < 1)
            return fail(QStringLiteral("column %1").arg(c), LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        m_columnFormats.insert(c, fmt);
        const lxw_error err = worksheet_set_column(m_sheet, lxw_col_t(c - 1), lxw_col_t(c - 1),
                                                   m_widths.value(c, LXW_DEF_COL_WIDTH), fmt);
        if (err != LXW_NO_ERROR)
            return fail(QStringLiteral("column %1").arg(c), err);
    }
    return true;
}

bool XlsxDocument::setColumnWidth(int col, double width)
{
    if (!m_sheet)
        return false;
    if (col < 1)
        return fail(QStringLiteral("column %1").arg(col), LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    m_widths.insert(col, width);
    // The column's stored format goes along, or null when none was set, because this call replaces
    // both width and format.
    const lxw_error err = worksheet_set_column(m_sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), width,
                                               m_columnFormats.value(col));
    return err == LXW_NO_ERROR || fail(QStringLiteral("column %1").arg(col), err);
}

bool XlsxDocument::save()
{
    if (!m_book) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the document could not be started");
        return false;
    }
    // m_book is cleared below whatever closing returns, so the destructor does not close the
    // workbook again.
    m_saved = true;
    const lxw_error err = workbook_close(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
    if (err != LXW_NO_ERROR) {
        // Unlike fail(), this replaces any earlier message with the close error.
        m_error = QString::fromUtf8(lxw_strerror(err));
        return false;
    }
    return true;
}
