#pragma once
// Wires the circulation windows to the main window: the "借还图书" item (with its picture
// buttons and Ctrl+F5), the reservation-query items and the overdue lists after login.
class TFrmMain;

void registerCirculationWindows(TFrmMain &main);
