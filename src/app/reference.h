// The About dialog ("Меню" → "Справка"): the program's name, version and the
// date it was built.
#pragma once

#include <QDialog>

namespace Ui {
class Reference;
}

class Reference : public QDialog
{
    Q_OBJECT
public:
    explicit Reference(QWidget *parent = nullptr);
    ~Reference() override;

    // The date this program was compiled, as the compiler writes it:
    // "Mmm dd yyyy" with a space-padded day (Jul  9 2025).
    static QString BuildDate();

private:
    Ui::Reference *ui;
    QString program_name;
    QString program_update_date;
};
