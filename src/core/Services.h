#pragma once

class Settings;
class Indicators;
class UserMessages;
class PrintSpooler;

// What the engine and the output paths work with; owned by the program entry (or a test).
struct Services
{
    Settings& settings;
    Indicators& indicators;
    UserMessages& messages;
    PrintSpooler& spooler;
};
