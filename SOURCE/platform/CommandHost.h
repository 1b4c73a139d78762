#pragma once
// CommandHost: where a command class registers its menu items — the main
// window, which runs every command inside its command scope. It lets a
// command below the widget libraries (the compaction) register itself as
// the commands of the shell do.
#include <QString>
#include <functional>

class CommandHost {
public:
    // Runs the command when the menu item of that name is chosen.
    virtual void connectCommand(const QString& name, std::function<void()> command) = 0;
    // The caption of a menu item in the current language as a title shows it.
    virtual QString caption(const QString& name) const = 0;

    // A command that waits for something outside without blocking the
    // window (a weight from the balance) holds the command scope from
    // beginCommand to endCommand, so no other command starts meanwhile.
    // beginCommand is false, and holds nothing, while another command runs.
    virtual bool beginCommand() = 0;
    virtual void endCommand() = 0;
    // What the program waits for, in the status bar; empty text clears it.
    virtual void showStatus(const QString& text) = 0;

protected:
    ~CommandHost() = default;
};
