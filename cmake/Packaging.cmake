# Installing, the desktop entry and icon, the Debian package and the manual.
