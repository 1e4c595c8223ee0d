#include "platform/classic_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void UseClassicStyle() {
  if (!qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")) return;
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
}
