// A settings page embedded in a tab or a container: a dialog whose Escape key
// does nothing, since closing it would leave its tab empty.
#pragma once

#include <QDialog>
#include <QKeyEvent>

class EmbeddedPage : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};
