#pragma once

#include <QByteArray>
#include <QString>

// The Windows code page that stands for "ANSI" text in the language AI18nCode: 949 Korean,
// 936 Chinese, 1252 every other language ("CP949", ...).
QByteArray AnsiCodePage(int AI18nCode);

// AText in that code page, without byte-order mark; a character the code page lacks becomes
// '?', as Windows writes it.
QByteArray ToAnsi(const QString& AText, int AI18nCode);
