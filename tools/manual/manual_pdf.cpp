// Builds the user manual PDF from its Markdown source: Qt's Markdown reader
// into a QTextDocument, printed page by page (A4, 2 cm margins, page numbers)
// into a QPdfWriter, in the program's font (Tinos, commands in Cousine). Pictures are taken from the
// source's folder and shrunk to the text width; a picture that does not exist
// (a window not made yet) is left out with a note on standard error, so the
// manual builds from whatever pictures there are.
//
//   QT_QPA_PLATFORM=offscreen ivra-manual-pdf SOURCE.md OUTPUT.pdf
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

#include <utility>
#include <vector>

namespace {

// Text width of an A4 page less two 2 cm margins, in the document's units
// (pixels at 96 dpi), which QTextDocument::print scales to the page.
constexpr qreal kTextWidth = (210.0 - 40.0) / 25.4 * 96.0;

// Loads every picture of `doc` from `folder`, scaled to fit the text width;
// removes the pictures that are missing. Returns the names of those.
QStringList placePictures(QTextDocument &doc, const QString &folder)
{
    struct Found
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Found> found;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                found.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    QStringList missing;
    // From the end, so that removing a picture keeps the earlier positions.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const QString name = it->format.name();
        const QString path = QDir(folder).filePath(name);
        QImage image(path);
        QTextCursor cursor(&doc);
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        if (image.isNull()) {
            missing.prepend(name);
            cursor.removeSelectedText();
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format = it->format;
        const qreal width = qMin<qreal>(image.width(), kTextWidth);
        format.setWidth(width);
        format.setHeight(image.height() * width / image.width());
        cursor.setCharFormat(format);
    }
    return missing;
}

// Sets the monospaced parts (commands, paths) in Cousine, the fixed-pitch
// companion of Tinos, instead of whatever the platform takes for "monospace".
void setCodeFont(QTextDocument &doc)
{
    const QString platformFixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QTextCharFormat fixed;
    fixed.setFontFamily(QStringLiteral("Cousine"));
    fixed.setFontFamilies({QStringLiteral("Cousine")});
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The Markdown reader marks code with the platform's fixed font.
            if (fragment.charFormat().fontFamily() != platformFixed)
                continue;
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(fixed);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: ivra-manual-pdf SOURCE.md OUTPUT.pdf\n";
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read " << source << ": " << file.errorString() << "\n";
        return 1;
    }
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Tinos"), 11));
    doc.setMarkdown(QString::fromUtf8(file.readAll()));
    setCodeFont(doc);
    for (const QString &name : placePictures(doc, QFileInfo(source).absolutePath()))
        err << "ivra-manual-pdf: picture " << name << " not there, left out\n";

    QPdfWriter writer(output);
    writer.setTitle(QStringLiteral("Руководство пользователя Ivra Configuration"));
    writer.setCreator(QStringLiteral("Ivra Configuration"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    doc.print(&writer);
    if (!QFileInfo(output).size()) {
        err << "cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
