-- Ardour's preset round trip on Qavo, as a user makes it in the plug-in's window: a new session on
-- the dummy backend, the plug-in on a track, then presets saved and loaded in turn. arg[1] is the
-- session's folder, which must not exist yet; the user preset "Bands" must be in place.
-- Each step is told as it starts and again with how long it took, so a run that stops shows where.

local function say (text)
	io.stdout:write (text .. "\n")
	io.stdout:flush ()
end

local function timed (what, action)
	say (what .. " ...")
	local start = ARDOUR.LuaAPI.monotonic_time ()
	local result = action ()
	say (string.format ("%s: %.1f ms", what, (ARDOUR.LuaAPI.monotonic_time () - start) / 1000))
	return result
end

assert (create_session (arg[1], "presets", 48000), "Ardour could not create a session")

local track = Session:new_audio_track (2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
local insert = ARDOUR.LuaAPI.new_plugin (Session, "Qavo", ARDOUR.PluginType.VST3, "")
assert (not insert:isnil (), "Ardour does not know Qavo")
assert (track:add_processor_by_index (insert, 0, nil, true) == 0, "Ardour could not insert Qavo")
local plugin = insert:to_insert ():plugin (0)

local function save (name)
	local preset = timed ("save_preset " .. name, function () return plugin:save_preset (name) end)
	assert (preset.valid, "Ardour could not save the preset " .. name)
end

local function load (name)
	local preset = plugin:preset_by_label (name)
	assert (preset, "Ardour lists no preset " .. name)
	assert (timed ("load_preset " .. name, function () return plugin:load_preset (preset) end), "Ardour could not load " .. name)
end

save ("Fresh")
load ("Bands")
save ("Loaded")
load ("Fresh")
save ("Reset")
