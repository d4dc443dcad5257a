// The run-time library's number conversions as the window uses them, in the
// locale's decimal separator. Rejected text raises EConvertError naming it.
#pragma once

#include <QString>
#include <cstdint>

QString FloatToStr(double value);
double StrToFloat(const QString& text);
int32_t StrToInt(const QString& text);
