#pragma once

class QWidget;

// Tells a web sign-in which window its waiting dialog belongs to. Main thread.
class PresentationProvider
{
public:
    /// The application's active window; when there is none, the first of its visible windows in the order
    /// they were created; nothing when it has no window shown (the dialog is then a window of its own).
    QWidget* presentationAnchor() const;
};
