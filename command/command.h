// The plug-in's entry and its step machine: each step's ready and execute functions.
#pragma once

#include "host/orv_types.h"

#if defined(_WIN32)
#define KERFLINE_EXPORT __declspec(dllexport)
#else
#define KERFLINE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KERFLINE_EXPORT int32_t ORVAPI Startup(void* arg1, void* arg2, void* arg3, void* arg4);

uint8_t ORVAPI CommandInit(void);
int32_t ORVAPI CommandEnd(void);

int32_t ORVAPI LinePickReady(void* reserved, Point2* hostPoint);
int32_t ORVAPI LinePickExecute(int32_t type, void* event, void* reserved);
int32_t ORVAPI DimPickReady(void* reserved, Point2* hostPoint);
int32_t ORVAPI DimPickExecute(int32_t type, void* event, void* reserved);
int32_t ORVAPI ValueEntryReady(void* reserved, Point2* hostPoint);
int32_t ORVAPI ValueEntryExecute(int32_t type, void* event, void* reserved);
int32_t ORVAPI DeletePickReady(void* reserved, Point2* hostPoint);
int32_t ORVAPI DeleteMarkedShape(int32_t type, void* event, void* reserved);

// Deletes the run's temporary dimensions and sets their ids to 0; those the host keeps are
// remembered among the stray dimensions, for the end of the run to try again.
void DiscardTemporaryDimensions();

// The plug-in's state as at load time (the session runner and tests start each session so).
void ResetPluginState();
