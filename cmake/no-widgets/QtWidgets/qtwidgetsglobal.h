// Stands in for Qt Widgets' own header on the include path of the core libraries and their
// tests: every Qt Widgets header includes it, so a widget header there, in any spelling, stops
// the build. Windows and their helpers belong in a gui/ folder.
#error "Qt Widgets is used in a core library or a core test: windows belong in a gui/ folder"
