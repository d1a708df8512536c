#pragma once

class TDB;

// Fills a new database with what a person with a few months of use has: users with and without
// devices, and 90 days of readings up to today of every event kind (pre-meal, post-meal, control
// solution, none), including Lo and Hi values and readings outside the target range. Everything
// goes through the database service, as downloads do.
void DemoDataLay(TDB& ADB);
