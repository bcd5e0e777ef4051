#include "reference.h"
#include "ui_reference.h"

#include "build_stamp.h"
#include "globals.h"

Reference::Reference(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::Reference),
      program_name(QStringLiteral("Ivra Configuration")),
      program_update_date(BuildDate())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(tr("Справка"));
    ui->label_program_version->setText(program_version);
    ui->label_program_name->setText(program_name);
    ui->label_program_update_date->setText(program_update_date);
}

Reference::~Reference() { delete ui; }

QString Reference::BuildDate()
{
    // build_stamp.h changes with the calendar day, so this file is compiled
    // again by the first build of every day and the date is the build's, not
    // the date this file last changed.
    return QStringLiteral(__DATE__);
}
