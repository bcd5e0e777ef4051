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
