/*
 * Carries the number conversions over to QString, asking the default QLocale for its separator at
 * each real conversion, so a changed default applies from the next call. An empty result becomes
 * an EConvertError quoting the text.
 */
#include "platform/SysUtils.h"

#include "platform/NumberText.h"
#include "platform/TApplication.h"

#include <QLocale>

namespace {

std::string decimalSeparator() {
    return QLocale().decimalPoint().toStdString();
}

} // namespace

QString FloatToStr(double value) {
    return QString::fromStdString(RealToText(value, decimalSeparator()));
}

double StrToFloat(const QString& text) {
    if (auto value = TextToReal(text.toStdString(), decimalSeparator()))
        return *value;
    throw EConvertError(QStringLiteral("'%1' は浮動小数点数ではありません").arg(text));
}

int32_t StrToInt(const QString& text) {
    if (auto value = TextToInteger(text.toStdString()))
        return *value;
    throw EConvertError(QStringLiteral("'%1' は整数ではありません").arg(text));
}
