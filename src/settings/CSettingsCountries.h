#pragma once

#include <QStringList>

// The fixed list of countries of the settings window (210 English names).
QStringList SettingsCountryNames();
