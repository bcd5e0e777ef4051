#include "report_cells.h"

#include <QProcess>

QByteArray xlsxCells(const QString &path)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral(
                  "import openpyxl,sys\n"
                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "for row in ws.iter_rows():\n"
                  "  for c in row:\n"
                  "    if c.value is not None:\n"
                  "      print(c.coordinate, repr(c.value), c.fill.fgColor.rgb[-6:], c.border.left.style)\n"
                  "print('merged', sorted(str(r) for r in ws.merged_cells.ranges))\n"),
              path});
    if (!py.waitForFinished(120000) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0)
        return QByteArrayLiteral("openpyxl could not read ") + path.toUtf8() + '\n' + py.readAllStandardError();
    return py.readAllStandardOutput();
}

QList<qint64> reportRecordNumbers(const QString &path, QStringList *sheets, QString *error)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral(
                  "import csv,sys,openpyxl\n"
                  "p=sys.argv[1]\n"
                  "names=[]\n"
                  "if p.endswith('.xlsx'):\n"
                  "  wb=openpyxl.load_workbook(p,read_only=True)\n"
                  "  rows=[]\n"
                  "  for ws in wb.worksheets:\n"
                  "    names.append(ws.title)\n"
                  "    rows+=[['' if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)]\n"
                  "elif p.endswith('.csv'):\n"
                  "  rows=list(csv.reader(open(p,encoding='utf-8',newline='')))\n"
                  "else:\n"
                  "  rows=[[l[:20],l[20:30]] for l in open(p,encoding='utf-8',newline='').read().split('\\r\\n')]\n"
                  "print('\\t'.join(names))\n"
                  "for r in rows:\n"
                  "  v=r[1].strip() if len(r)>1 else ''\n"
                  "  if v.isdigit(): print(v)\n"),
              path});
    QList<qint64> numbers;
    if (!py.waitForFinished(600000) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("python could not read %1: %2").arg(path, QString::fromUtf8(py.readAllStandardError()));
        return numbers;
    }
    const QList<QByteArray> lines = py.readAllStandardOutput().split('\n');
    if (sheets)
        *sheets = QString::fromUtf8(lines.value(0)).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            numbers.append(lines[i].toLongLong());
    return numbers;
}
