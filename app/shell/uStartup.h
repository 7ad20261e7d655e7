#pragma once
// The splash window shown for a moment at start: a black, borderless picture.
#include <QWidget>

class QLabel;

class TFrmStartup : public QWidget {
    Q_OBJECT
public:
    explicit TFrmStartup(QWidget *parent = nullptr);
    QLabel *Image1;
};
