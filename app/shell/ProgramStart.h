#pragma once
// The application-wide settings the program makes once at start, before any window exists.

/// Names the application with the product title, maps the fonts the windows ask for, sets the
/// program's font and icon, and makes the program Chinese whatever the machine's language:
/// the default locale is zh_CN (month and day names of every calendar and date picker) and
/// Qt's own texts (standard buttons, context menus) are loaded in Chinese. Window captions are
/// exactly what each window sets: no application name is appended to them.
void PrepareApplication();
