-- Ardour finds the LV2 among the plug-ins it scanned, inserts it on a track in a new session on the
-- dummy backend, runs it and saves the session with the plug-in's state. arg[1] is the session's
-- folder, which must not exist yet.

assert (create_session (arg[1], "lv2", 48000), "Ardour could not create a session")

local track = Session:new_audio_track (2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local insert = ARDOUR.LuaAPI.new_plugin (Session, "urn:skarvel:qavo", ARDOUR.PluginType.LV2, "")
assert (not insert:isnil (), "Ardour does not know the LV2 urn:skarvel:qavo")
assert (track:add_processor_by_index (insert, 0, nil, true) == 0, "Ardour could not insert the LV2")

local plugin = insert:to_insert ():plugin (0)
print ("inserted: " .. plugin:name () .. ", " .. plugin:get_info ().unique_id)
local io = insert:to_insert ():natural_input_streams ()
print ("audio inputs: " .. io:n_audio ())
print ("audio outputs: " .. insert:to_insert ():natural_output_streams ():n_audio ())

Session:save_state ("", false, false, false, false, false)
print ("saved")
