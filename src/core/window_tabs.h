// The tabs of the main window, in the order the window shows them. A refresh
// reads the registers its tab needs (Command::ReadTabBlocks) and redraws the
// pages of that tab; the two production tabs exist for the production account
// only and always come last.
#pragma once

enum class Tab : int {
    Measure = 0,          // "Информация об устройстве": readings, alarms, device information
    Sensors = 1,          // "Сенсоры": the per-channel sensor pages
    Calibration = 2,      // "Калибровка": zero, span and bump test
    Service = 3,          // "Обслуживание": the per-channel service pages
    Archive = 4,          // "Архив": archive settings and download
    ProductionDevice = 5, // "Общие параметры": device information, archive and one channel's configuration
    ProductionOptions = 6 // "Общие параметры_1": the device-wide options
};

// The tabs every account sees; the production tabs follow them.
constexpr int CommonTabCount = 5;

constexpr int tabIndex(Tab tab) { return static_cast<int>(tab); }
// The tab at index `index` of the window's tab widget.
constexpr Tab tabAt(int index) { return static_cast<Tab>(index); }
