#pragma once
// The lobby's services that the task and VIP forms' buttons hand over to: reporting a task state
// to the web server (and the coins-received popup after a claim), and asking for the VIP prize.
// The busy tip they show is hidden by their answer, on success and on failure. Main thread only.

namespace mj {

// Reports a task state unless the stored one is already that or higher.
void DoTask2Server(int taskid, int taskstate);
// The action that takes the player to where a task is done.
void DoTask(int taskid);
// Asks for the VIP prize of the player's level; nothing without a level.
void AskVipPrize();

}  // namespace mj
