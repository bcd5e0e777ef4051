/*
 * Reads report files through one-shot Python scripts that load them with openpyxl or the csv
 * module. runPython is the shared runner; each other function passes its file paths as sys.argv
 * and parses the script's standard output. A failed run comes back as text rather than as an
 * exception (a listing line, an error string or a single difference), so a test comparison fails
 * and shows why.
 */
#include "report_cells.h"

#include <QProcess>

bool runPython(const QString &script, const QStringList &args, QByteArray *output, int timeoutMs)
{
    QProcess py;
    // With -c the script comes first, so args become sys.argv[1] onward.
    py.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
    // A timeout, a crash or a nonzero exit code all count as failure. UnknownError remains when
    // the process ran and only exited with an error code, so its standard error alone explains it;
    // otherwise QProcess's own error string comes first.
    if (!py.waitForFinished(timeoutMs) || py.exitStatus() != QProcess::NormalExit || py.exitCode() != 0) {
        *output = py.error() == QProcess::UnknownError ? py.readAllStandardError()
                                                       : py.errorString().toUtf8() + '\n' + py.readAllStandardError();
        return false;
    }
    *output = py.readAllStandardOutput();
    return true;
}

QByteArray xlsxCells(const QString &path)
{
    QByteArray py;
    // Prints one line per non-empty cell, row by row. The fill keeps the last six characters of
    // its rgb value, and the merged ranges are sorted so that two listings compare line for line.
    const bool ran = runPython(QStringLiteral(
                  "import openpyxl,sys\n"
                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "for row in ws.iter_rows():\n"
                  "  for c in row:\n"
                  "    if c.value is not None:\n"
                  "      print(c.coordinate, repr(c.value), c.data_type, repr(c.number_format), c.fill.fgColor.rgb[-6:],\n"
                  "            c.border.left.style)\n"
                  "print('merged', sorted(str(r) for r in ws.merged_cells.ranges))\n"),
                                {path}, &py);
    if (!ran)
        return QByteArrayLiteral("openpyxl could not read ") + path.toUtf8() + '\n' + py;
    return py;
}

QList<qint64> reportRecordNumbers(const QString &path, QStringList *sheets, QString *error)
{
    QByteArray py;
    // The first output line is the tab-joined sheet names, empty for csv and txt. Each later line
    // is a row's stripped second field when it is all digits. A txt report is cut at CRLF and that
    // field is characters 20 to 29, so "  1234" there prints 1234. The timeout is ten minutes
    // instead of the default two.
    const bool ran = runPython(QStringLiteral(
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
                                {path}, &py, 600000);
    QList<qint64> numbers;
    if (!ran) {
        if (error)
            *error = QStringLiteral("python could not read %1: %2").arg(path, QString::fromUtf8(py));
        return numbers;
    }
    // The sheet-name line always comes first; the trailing newline leaves an empty last element,
    // which the loop skips.
    const QList<QByteArray> lines = py.split('\n');
    // SkipEmptyParts turns the empty line of a csv or txt report into an empty list.
    if (sheets)
        *sheets = QString::fromUtf8(lines.value(0)).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            numbers.append(lines[i].toLongLong());
    return numbers;
}

// Rows are paired by kind and order. In the xlsx, rows after a first cell of "Серийный номер:" up
// to "Дата/Время:" are channel-table rows, and rows with digits in column B are records. In the
// txt, the table runs from the same title to a blank line, and records have digits at characters
// 20 to 29. Both sides become word lists split at spaces and semicolons; a count mismatch is
// reported once, besides each differing pair.
QStringList xlsxAgainstText(const QString &xlsx, const QString &txt, QString *counts)
{
    QByteArray py;
    // shown() formats a number cell the way a spreadsheet would. FMT's first group gives the
    // number of decimals and the second gives the spaces and quoted literals, so 12.5 under 0.00
    // "PPM" becomes 12.50 PPM, two words. Any other number format is reported, and the raw value
    // is used.
    const bool ran = runPython(QStringLiteral(
                  "import openpyxl,re,sys\n"
                  "wb=openpyxl.load_workbook(sys.argv[1])\n"
                  "lines=open(sys.argv[2],encoding='utf-8',newline='').read().split('\\r\\n')\n"
                  // The number formats a report uses: whole numbers, two
                  // decimals, then spaces and quoted literals ("PPM").
                  "FMT=re.compile(r'^0(?:\\.(0+))?((?: |\"[^\"]*\")*)$')\n"
                  "NUM=re.compile(r'^-?[0-9]+(\\.[0-9]+)?( (PPM|mg/m3|%LEL|%VOL))?$')\n"
                  "err=[]\n"
                  "def shown(c):\n"
                  "  if c.data_type!='n': return str(c.value)\n"
                  "  m=FMT.match(c.number_format)\n"
                  "  if not m:\n"
                  "    err.append('%s: number format %r'%(c.coordinate,c.number_format)); return str(c.value)\n"
                  "  lit=''.join(a or b for a,b in re.findall(r'( )|\"([^\"]*)\"',m.group(2)))\n"
                  "  return '%.*f'%(len(m.group(1) or ''),c.value)+lit\n"
                  "def words(s): return s.replace(';',' ').split()\n"
                  // Record rows (a record number in column B) and channel
                  // table rows (between the table's titles and the record
                  // titles), in order, from every sheet.
                  "xrec=[];xtab=[];numbers=0;texts=0\n"
                  "for ws in wb.worksheets:\n"
                  "  table=False\n"
                  "  for row in ws.iter_rows():\n"
                  "    cells=[c for c in row if c.value is not None]\n"
                  "    if not cells: continue\n"
                  "    for c in cells:\n"
                  "      if c.data_type=='n': numbers+=1\n"
                  "      else:\n"
                  "        texts+=1\n"
                  "        if NUM.match(str(c.value)) and not str(c.value).startswith('-0.00'):\n"
                  "          err.append('%s: the number %r is text'%(c.coordinate,c.value))\n"
                  "    first=str(row[0].value)\n"
                  "    if first=='Серийный номер:': table=True; continue\n"
                  "    if first=='Дата/Время:': table=False; continue\n"
                  "    w=[x for c in cells for x in words(shown(c))]\n"
                  "    if table: xtab.append((cells[0].coordinate,w))\n"
                  "    elif len(row)>1 and str(row[1].value).isdigit(): xrec.append((cells[0].coordinate,w))\n"
                  "trec=[];ttab=[];table=False\n"
                  "for l in lines:\n"
                  "  if l.startswith('Серийный номер:'): table=True; continue\n"
                  "  if not l.strip(): table=False; continue\n"
                  "  if table: ttab.append(words(l))\n"
                  "  elif l[20:30].strip().isdigit(): trec.append(words(l))\n"
                  "for name,x,t in (('record',xrec,trec),('channel table',xtab,ttab)):\n"
                  "  if len(x)!=len(t): err.append('%d %s rows in xlsx, %d in txt'%(len(x),name,len(t)))\n"
                  "  for (at,a),b in zip(x,t):\n"
                  "    if a!=b: err.append('row of %s shows %s, txt %s'%(at,' '.join(a),' '.join(b)))\n"
                  "print('records %d table %d numbers %d texts %d'%(len(xrec),len(xtab),numbers,texts))\n"
                  "for e in err: print(e)\n"),
                                {xlsx, txt}, &py);
    if (!ran)
        return {QStringLiteral("python could not compare %1 with %2: %3").arg(xlsx, txt, QString::fromUtf8(py))};
    // The counts line is always printed before the differences, so once it is taken off only
    // differences remain.
    QStringList lines = QString::fromUtf8(py).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (counts && !lines.isEmpty())
        *counts = lines.first();
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}
