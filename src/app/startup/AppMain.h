#pragma once

/// Loads the resources and names the application (name, version, desktop file, icon); after the
/// QApplication exists.
void nommerApplication();

/// Hands the desktop's services to the app-wide gateways: the Secret Service to the Keychain. A missing
/// service is logged in clear words; the app runs on without it.
void brancherPlateforme();

/// The whole program: one instance per user, the platform wired, the app started, the event loop.
int appMain(int argc, char** argv);
