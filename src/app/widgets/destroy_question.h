// The question a command asks before it destroys something on the detector
// (switching it off, replacing its settings by the factory ones, overwriting
// its factory copy): the consequence is said, and only "Да" goes on. Enter
// and Escape both answer "Нет", so that a key pressed out of habit sends
// nothing.
#pragma once

#include <QString>

class QWidget;

bool AskBeforeDestroying(QWidget *parent, const QString &title, const QString &question);
