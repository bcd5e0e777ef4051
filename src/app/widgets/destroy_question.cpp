/*
 * Shows a modal Yes/No box and returns true only if Yes was clicked; closing it any other way
 * gives false.
 */
#include "destroy_question.h"

#include <QMessageBox>
#include <QPushButton>

bool AskBeforeDestroying(QWidget *parent, const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}
