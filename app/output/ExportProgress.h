#pragma once

// Told how far an export has come; answers whether to go on.
class TExportProgress
{
public:
    virtual ~TExportProgress() = default;

    virtual void Start(int Total) = 0;
    // Done charts of Total are written or on their way; false stops the export after them.
    virtual bool Step(int Done) = 0;
};
