#pragma once
// What the program keeps beside itself: its file and the installation's
// settings database.
class CDaoDatabase;
class QString;

// The program file's full path.
QString GetExePath();
// The settings database; nullptr without an application or before it is open.
CDaoDatabase* GetSettingsDatabase();
